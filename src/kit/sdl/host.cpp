// The window host: a real window and renderer, an SDL audio device fed by the mixer, the
// keyboard and the first game controller (hot-plugged too).
#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#if !defined(_WIN32) && !defined(__APPLE__)
#include <langinfo.h>
#include <locale.h>
#endif

#include "kit/sdl/present.h"
#include "kit/state.h"

namespace kit {

using detail::State;

namespace {

SDL_Window* window = nullptr;
SDL_AudioDeviceID audioDevice = 0;
bool quitRequested = false;

std::string videoProblem;   // why there is no display, once InitVideo has failed

// Starts SDL's video. With no display SDL falls back on drivers that show nothing ("offscreen",
// "dummy"): the game would run with no window, so they count as no display unless asked for by
// name (SDL_VIDEODRIVER).
bool InitVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (!videoProblem.empty()) return false;
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        videoProblem = std::string("no display: ") + SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
        !(asked && SDL_strcasestr(asked, driver))) {
        videoProblem = std::string("no display: SDL found only its \"") + driver +
                       "\" video driver, which shows no window (is DISPLAY or WAYLAND_DISPLAY set?)";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    return true;
}

void SetIcon() {
    const char* path = "game_files/graph/icon.png";
    const long size = ReadGameFile(path, nullptr, 0);
    if (size <= 0 || size > kMaxPictureFileBytes) return;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (ReadGameFile(path, bytes.data(), bytes.size()) != size) return;
    if (const std::string why = detail::PictureProblem(bytes.data(), bytes.size()); !why.empty()) {
        Log("no window icon: %s: %s", path, why.c_str());
        return;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(size));
    SDL_Surface* icon = rw ? IMG_LoadPNG_RW(rw) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (icon) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }
}

#if defined(_WIN32) || defined(__APPLE__)
struct Utf8ForTheBox {};   // these systems' boxes take UTF-8 whatever the locale
#else
// SDL's X11 message box draws its words in the codeset of the environment's locale (it calls
// setlocale(LC_ALL, "") while it is open). Where no locale is set (LANG unset: the POSIX locale,
// as after `su -`) that codeset is ASCII and the box comes up blank. While the box is open the
// environment names C.UTF-8 then; a locale that is UTF-8 already is left as it is.
class Utf8ForTheBox {
public:
    Utf8ForTheBox() {
        if (IsUtf8("") || !IsUtf8("C.UTF-8")) return;
        if (const char* all = std::getenv("LC_ALL")) saved = all, hadAll = true;
        changed = setenv("LC_ALL", "C.UTF-8", 1) == 0;
    }
    ~Utf8ForTheBox() {
        if (!changed) return;
        if (hadAll) setenv("LC_ALL", saved.c_str(), 1);
        else unsetenv("LC_ALL");
    }
    Utf8ForTheBox(const Utf8ForTheBox&) = delete;
    Utf8ForTheBox& operator=(const Utf8ForTheBox&) = delete;

private:
    // Whether the locale `name` ("" for the environment's) exists and has the UTF-8 codeset.
    static bool IsUtf8(const char* name) {
        const locale_t l = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(0));
        if (!l) return false;
        const char* codeset = nl_langinfo_l(CODESET, l);
        const bool utf8 = codeset && (SDL_strcasecmp(codeset, "UTF-8") == 0 || SDL_strcasecmp(codeset, "UTF8") == 0);
        freelocale(l);
        return utf8;
    }
    std::string saved;
    bool hadAll = false, changed = false;
};
#endif

}  // namespace

namespace detail {
void LockAudio() {
    if (audioDevice) SDL_LockAudioDevice(audioDevice);
}
void UnlockAudio() {
    if (audioDevice) SDL_UnlockAudioDevice(audioDevice);
}
void NotePlayed(int, bool) {}
void NoteFatal(const char*) {}

}  // namespace detail

int LargestDisplayWidth() {
    if (!InitVideo()) return 0;
    int widest = 0;
    for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d)
        for (int m = 0; m < SDL_GetNumDisplayModes(d); ++m) {
            SDL_DisplayMode mode;
            if (SDL_GetDisplayMode(d, m, &mode) == 0 && mode.w > widest) widest = mode.w;
        }
    return widest;
}

bool AskYesNo(const char* caption, const char* text) {
    if (!InitVideo()) {
        Log("cannot ask \"%s\": %s; starting in a window", text, videoProblem.c_str());
        return false;
    }
    // Both words on each button: a player who reads no Japanese can answer.
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "いいえ / No"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "はい / Yes"},
    };
    const SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION, nullptr, caption, text, 2, buttons, nullptr};
    int answer = 0;
    const Utf8ForTheBox utf8;
    if (SDL_ShowMessageBox(&box, &answer) != 0) {
        Log("cannot ask \"%s\": %s; starting in a window", text, SDL_GetError());
        return false;
    }
    return answer == 1;
}

void ShowMessage(const char* caption, const char* text) {
    Log("%s: %s", caption, text);
    // Without a display there is nobody to show it to; the log and standard error have it.
    if (!InitVideo()) return;
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, caption, text, window) != 0)
        Log("cannot show a message: %s", SDL_GetError());
}

int Start(const WindowSetup& setup) {
    auto& s = State();
    if (!InitVideo()) {
        Fatal("cannot open the window: %s", videoProblem.c_str());
        return -1;
    }
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        Fatal("cannot start: %s", SDL_GetError());
        return -1;
    }
    const Uint32 flags = setup.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    window = SDL_CreateWindow(setup.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, setup.width, setup.height,
                              flags);
    if (!window) {
        Fatal("cannot open the window: %s", SDL_GetError());
        return -1;
    }
    SetIcon();
    // In full screen the picture keeps its aspect inside the desktop, with the filter chosen from
    // the display modes; in a window it is drawn at the whole multiple the window's size asks.
    if (!sdl::OpenScreen(window, setup.width, setup.height, setup.fullScreen,
                         setup.fullScreen && !setup.fullScreenNearest)) {
        Fatal("cannot draw in the window: %s", SDL_GetError());
        sdl::CloseScreen();
        SDL_DestroyWindow(window);
        window = nullptr;
        return -1;
    }
    s.linearBackBuffer = setup.fullScreen && !setup.fullScreenNearest;
    s.started = true;
    s.mixer = std::make_unique<Mixer>();
    detail::BeginRun();
    audioDevice = detail::OpenAudioDevice();
    detail::OpenFirstController();
    detail::ReadHeldDevices();
    return 0;
}

void End() {
    if (audioDevice) SDL_CloseAudioDevice(audioDevice);
    audioDevice = 0;
    detail::CloseController();
    detail::ResetState();
    sdl::CloseScreen();
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    SDL_Quit();
}

int ProcessMessages() {
    auto& s = State();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        detail::HandleDeviceEvent(e);
        switch (e.type) {
            case SDL_QUIT: quitRequested = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) s.closeRequested = true;
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED) sdl::ScreenLost(false);
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) sdl::ScreenLost(true);
                break;
            default: break;
        }
    }
    detail::ReadHeldDevices();
    return quitRequested ? 1 : 0;
}

int Present() { return sdl::PresentScreen(); }

void WaitForKey() {
    const auto anyHeld = [] {
        auto& s = State();
        for (bool k : s.keys)
            if (k) return true;
        return s.controllerBits != 0;
    };
    while (ProcessMessages() == 0 && !State().closeRequested && anyHeld()) SDL_Delay(10);
    while (ProcessMessages() == 0 && !State().closeRequested && !anyHeld()) SDL_Delay(10);
}

int32_t Milliseconds() { return static_cast<int32_t>(SDL_GetTicks()); }

void Sleep(int milliseconds) {
    if (milliseconds > 0) SDL_Delay(static_cast<Uint32>(milliseconds));
}

}  // namespace kit
