/*
 * Answers the kit's platform calls (start, end, present, sleep, questions, messages) without a
 * window, from a Headless record kept beside the shared State, while the kit::headless calls let a
 * test set that record and read it back. The clock moves only by Sleep and AdvanceClock, and Start
 * zeroes it along with the frame, sleep and key-wait counts. End resets State but carries over the
 * held keys, pad bits and chosen folders. SoundMutex guards the mixer and the played-sound list,
 * because several threads may start or stop sounds at once.
 */
#include "kit/headless/headless.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <mutex>
#include <vector>

#include "kit/state.h"

namespace kit {

using detail::State;

namespace {

// The host's settings, counters and captured output. It lives outside State, so End's ResetState
// leaves it alone: Start clears the counters, SetDisplay clears the question count, and
// SetUserRoot clears the messages and fatal lines.
struct Headless {
    bool running = false;
    bool displayPresent = false;
    int largestWidth = 0;
    bool answerYes = false;
    int questions = 0;
    int32_t clock = 0;
    int slept = 0;
    int presented = 0;
    int keyWaits = 0;
    bool quit = false;
    bool failNextStart = false;
    int width = 0, height = 0;
    bool fullScreen = false;
    std::vector<headless::PlayedSound> played;
    std::vector<std::string> messages;
    std::vector<std::string> fatalLines;
};

Headless& H() {
    static Headless h = [] {
        Headless made;
        // NotePlayed appends only while size is below capacity, so the list holds at most 4096
        // sounds and later ones are dropped. Clearing the list keeps the capacity, so that limit
        // holds after each TakePlayedSounds or Start.
        made.played.reserve(4096);   // kept without allocating later
        return made;
    }();
    return h;
}

// The mixer and the played-sound list: the solver plays floors on several threads at once, and
// each may start or stop a tune.
std::mutex& SoundMutex() {
    static std::mutex m;
    return m;
}

}  // namespace

namespace detail {
void LockAudio() { SoundMutex().lock(); }
void UnlockAudio() { SoundMutex().unlock(); }
void NotePlayed(int handle, bool looped) {
    const std::lock_guard<std::mutex> lock(SoundMutex());
    auto& played = H().played;
    if (played.size() < played.capacity()) played.push_back({handle, looped});
}
void NoteFatal(const char* line) { H().fatalLines.push_back(line); }
// There is no window: the picture the player would see is the drawable itself.
void ShowPicture(SDL_Surface*, const SDL_Rect&) {}
int ClearWindow() { return 0; }
}  // namespace detail

namespace headless {

void SetRoot(const std::string& folder) {
    detail::CloseFiles();
    // Adds a trailing slash, so "data" becomes "data/", while an empty folder stays empty so that
    // Root falls back to the program's folder. CloseFiles runs first so the archive is checked
    // again under the new root.
    State().root = folder.empty() || folder.back() == '/' ? folder : folder + "/";
}
void SetUserRoot(const std::string& folder) {
    detail::ForgetUserFolders();
    State().userCandidate = folder;
    State().dataFolder.clear();
    State().injectedWriteError = 0;
    // Zeroes the operation count and turns off every injected failure.
    FailFileOperation(0, false, 0);
    H().messages.clear();
    H().fatalLines.clear();
}
void SetDataFolder(const std::string& folder) {
    detail::ForgetUserFolders();
    State().dataFolder = folder;
}
void FailWrites(int error) { State().injectedWriteError = error; }
void FailFileOperation(int64_t n, bool forever, int error) {
    auto& s = State();
    s.fileOperations = 0;
    s.failAt = n;
    s.failForever = forever;
    s.failError = error;
}
int64_t FileOperations() { return State().fileOperations; }
std::vector<std::string> Messages() { return H().messages; }
std::vector<std::string> FatalLines() { return H().fatalLines; }
void SetDisplay(bool present, int largestWidth, bool answerYes) {
    H().displayPresent = present;
    H().largestWidth = largestWidth;
    H().answerYes = answerYes;
    H().questions = 0;
}
int QuestionsAsked() { return H().questions; }
void HoldKey(int sdlScancode, bool down) {
    // Scancode 0 and values at or past SDL_NUM_SCANCODES are ignored.
    if (sdlScancode > 0 && sdlScancode < SDL_NUM_SCANCODES) State().keys[sdlScancode] = down;
}
void ReleaseAll() {
    State().keys.fill(false);
    State().controllerBits = 0;
}
void PressCloseButton() { State().closeRequested = true; }
void RequestQuit() { H().quit = true; }
void FailNextStart() { H().failNextStart = true; }
int32_t Clock() { return H().clock; }
std::vector<PlayedSound> TakePlayedSounds() {
    const std::lock_guard<std::mutex> lock(SoundMutex());
    // Copied and cleared under the lock, so a sound noted by another thread lands either in this
    // list or in the next one.
    std::vector<PlayedSound> list(H().played);
    H().played.clear();
    return list;
}
void AdvanceClock(int milliseconds) { H().clock += milliseconds; }
int SleptMilliseconds() { return H().slept; }
int FramesPresented() { return H().presented; }
int KeyWaits() { return H().keyWaits; }
int WindowWidth() { return H().width; }
int WindowHeight() { return H().height; }
bool FullScreen() { return H().fullScreen; }

bool ReadPicture(int handle, uint32_t* out, int w, int h) {
    auto& s = State();
    int pw = 0, ph = 0;
    // The requested size must equal the image's size exactly, and nothing is read before Start.
    if (!s.started || !ImageSize(handle, &pw, &ph) || pw != w || ph != h) return false;
    const detail::Image& image = s.images[handle];
    if (s.target == handle) detail::TargetPixels();   // a clear still pending is done first
    const SDL_Surface* pixels = s.pictures[image.picture].pixels;
    // Each row is copied from the picture's surface at the image's source offset, 4 bytes a pixel.
    // For example, with source (8, 2), row 0 starts at 2 × pitch + 32 bytes.
    for (int y = 0; y < h; ++y)
        std::memcpy(out + static_cast<size_t>(y) * w,
                    static_cast<const uint8_t*>(pixels->pixels) + (image.source.y + y) * pixels->pitch +
                        image.source.x * 4,
                    static_cast<size_t>(w) * 4);
    return true;
}

bool SavePicture(int handle, const std::string& path) {
    int w = 0, h = 0;
    if (!ImageSize(handle, &w, &h)) return false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return false;
    // ReadPicture packs rows w * 4 bytes apart, so the result is only correct when the surface's
    // pitch is exactly that.
    bool ok = ReadPicture(handle, static_cast<uint32_t*>(surface->pixels), w, h) && surface->pitch == w * 4;
    if (ok) {
        // The picture has no alpha of its own: show it opaque.
        auto* p = static_cast<uint32_t*>(surface->pixels);
        for (int i = 0; i < w * h; ++i) p[i] |= 0xFF000000u;
        ok = IMG_SavePNG(surface, path.c_str()) == 0;
    }
    SDL_FreeSurface(surface);
    return ok;
}

void MixAudio(int16_t* out, int frames) {
    auto& s = State();
    const std::lock_guard<std::mutex> lock(SoundMutex());
    if (s.mixer) {
        s.mixer->Mix(out, frames);
    } else {
        // Without a mixer (before Start), the output is silence: frames × kChannels samples set to
        // zero.
        for (int i = 0; i < frames * Mixer::kChannels; ++i) out[i] = 0;
    }
}

}  // namespace headless

int LargestDisplayWidth() { return H().displayPresent ? H().largestWidth : 0; }

bool AskYesNo(const char*, const char*) {
    ++H().questions;
    // Each call is counted, even with no display, and the answer is yes only when a display is
    // present and the test chose yes.
    return H().displayPresent && H().answerYes;
}

void ShowMessage(const char* caption, const char* text) {
    Log("%s: %s", caption, text);
    // Kept for Messages() as well as logged.
    H().messages.push_back(text);
}

int Start(const WindowSetup& setup) {
    // A test may start the program again without ending it: end what is still running first.
    if (H().running) End();
    auto& s = State();
    auto& h = H();
    h.clock = 0;
    h.slept = 0;
    h.presented = 0;
    h.keyWaits = 0;
    h.quit = false;
    {
        const std::lock_guard<std::mutex> lock(SoundMutex());
        h.played.clear();
    }
    // The counters are already reset and running stays false. Fatal also records the line through
    // NoteFatal, so FatalLines shows it.
    if (h.failNextStart) {
        h.failNextStart = false;
        Fatal("cannot open the window: no display (the test asked for a failed start)");
        return -1;
    }
    h.width = setup.width;
    h.height = setup.height;
    h.fullScreen = setup.fullScreen;
    h.running = true;
    s.started = true;
    s.mixer = std::make_unique<Mixer>();
    detail::BeginRun();
    return 0;
}

void End() {
    // Keep the input the caller holds and the folders it chose; drop everything else.
    auto& s = State();
    const auto keys = s.keys;
    const uint32_t pad = s.controllerBits;
    const std::string root = s.root, userRoot = s.userRoot;
    detail::ResetState();
    s.keys = keys;
    s.controllerBits = pad;
    s.root = root;
    // Keeping userRoot means the next run's UserRoot returns it without probing the folders again.
    s.userRoot = userRoot;
    H().running = false;
}

// Stays 1 after RequestQuit until the next Start clears it.
int ProcessMessages() { return H().quit ? 1 : 0; }

int Present() {
    if (!State().started) return -1;
    ++H().presented;
    return 0;
}

void WaitForKey() { ++H().keyWaits; }

int32_t Milliseconds() { return H().clock; }

void Sleep(int milliseconds) {
    // Zero and negative times are ignored, so the clock never moves backward.
    if (milliseconds > 0) {
        H().clock += milliseconds;
        H().slept += milliseconds;
    }
}

}  // namespace kit
