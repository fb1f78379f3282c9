// The browser host: the page's canvas as the window, SDL's browser backend for the keyboard,
// the game controllers and the audio device, and a clock that never waits.
#include "kit/web/web.h"

#include <SDL.h>
#include <emscripten.h>

#include <array>
#include <string>

#include "kit/state.h"

namespace kit {

using detail::State;

namespace {

constexpr int kPictureWidth = 320, kPictureHeight = 240;

SDL_Window* window = nullptr;
SDL_AudioDeviceID audioDevice = 0;
bool soundWanted = false;   // the player has pressed a key or clicked
const SDL_Surface* newest = nullptr;   // the picture shown last, until it is copied to the canvas
bool newestCopied = true;

bool virtualClock = false;
int32_t clock = 0;

void OpenAudio() {
    if (audioDevice || !soundWanted || !State().started) return;
    audioDevice = detail::OpenAudioDevice();
}

}  // namespace

namespace detail {
// One thread: the browser calls the audio callback between frames, never during one.
void LockAudio() {}
void UnlockAudio() {}
void NotePlayed(int, bool) {}
void NoteFatal(const char*) {}

// The picture is copied to the canvas once per animation frame, however many frames ran in it.
void ShowPicture(SDL_Surface* picture, const SDL_Rect&) {
    newest = picture;
    newestCopied = false;
}

int ClearWindow() { return window ? 0 : -1; }
}  // namespace detail

namespace web {

void StartSound() {
    soundWanted = true;
    OpenAudio();
}

void UseVirtualClock() {
    virtualClock = true;
    clock = 0;
}

bool ShowNewestPicture() {
    if (newestCopied || !newest || !window) return false;
    newestCopied = true;
    SDL_Surface* canvas = SDL_GetWindowSurface(window);
    if (!canvas || canvas->w != newest->w || canvas->h != newest->h || newest->format->BytesPerPixel != 4) {
        LogOnce("cannot show the picture: %s", canvas ? "the canvas has another size" : SDL_GetError());
        return false;
    }
    // ARGB words to the canvas's RGBA bytes, opaque.
    for (int y = 0; y < newest->h; ++y) {
        const auto* from = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(newest->pixels) + y * newest->pitch);
        auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(canvas->pixels) + y * canvas->pitch);
        for (int x = 0; x < newest->w; ++x) {
            const uint32_t p = from[x];
            to[x] = 0xFF000000u | (p & 0x0000FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
        }
    }
    return SDL_UpdateWindowSurface(window) == 0;
}

const uint32_t* NewestPicture() { return newest ? static_cast<const uint32_t*>(newest->pixels) : nullptr; }

void StorageFailed(const char* why) {
    State().writeFailed = true;
    Log("cannot keep the saved files in the browser's storage: %s", why);
    detail::RaiseNotice(std::string("Could not save to the browser's storage:\n") + why);
}

}  // namespace web

// The page has no display modes to choose among and asks nothing: full screen is its button.
int LargestDisplayWidth() { return 0; }

bool AskYesNo(const char*, const char*) { return false; }

void ShowMessage(const char* caption, const char* text) {
    Log("%s: %s", caption, text);
    MAIN_THREAD_EM_ASM({
        if (Module.showGameMessage) Module.showGameMessage(UTF8ToString($0), UTF8ToString($1));
    }, caption, text);
}

int Start(const WindowSetup& setup) {
    auto& s = State();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        Fatal("cannot start in the page: %s", SDL_GetError());
        return -1;
    }
    // The canvas holds the picture itself; the page scales it. A later start (after the player
    // ended the game with Escape) keeps the canvas.
    if (!window) window = SDL_CreateWindow(setup.title, 0, 0, kPictureWidth, kPictureHeight, 0);
    if (!window || !SDL_GetWindowSurface(window)) {
        Fatal("cannot draw in the page: %s", SDL_GetError());
        return -1;
    }
    s.linearBackBuffer = false;
    s.started = true;
    s.mixer = std::make_unique<Mixer>();
    detail::BeginRun();
    OpenAudio();
    detail::OpenFirstController();
    detail::ReadHeldDevices();
    return 0;
}

void End() {
    // The audio device stays open for the next start (after Escape): the browser may still call
    // a closed device's callback once, into memory SDL has freed. Without a mixer it plays
    // silence.
    detail::CloseController();
    newest = nullptr;
    newestCopied = true;
    detail::ResetState();
}

int ProcessMessages() {
    // A page is closed by the browser, not by the game: only the devices' events matter.
    SDL_Event e;
    while (SDL_PollEvent(&e)) detail::HandleDeviceEvent(e);
    detail::ReadHeldDevices();
    return 0;
}

int Present() { return window ? 0 : -1; }

// The failure screen waits for a key on the desktop; in the page it stays shown instead.
void WaitForKey() {}

int32_t Milliseconds() { return virtualClock ? clock : static_cast<int32_t>(SDL_GetTicks()); }

void Sleep(int milliseconds) {
    if (virtualClock && milliseconds > 0) clock += milliseconds;
}

}  // namespace kit
