// The devices of the window hosts (the desktop's and the page's, both through SDL): the audio
// device the mixer feeds, the keyboard and the first game controller (hot-plugged too), read
// into the kit's input state once per frame. A key or a controller button pressed and released between two frames counts as held
// for one frame, so a quick tap is never lost, whichever device it came from.
//
// Controller: d-pad and left stick give the directions; A B X Y, left and right shoulder, back
// and start are buttons 1-8.
#include "kit/state.h"

namespace kit::detail {

namespace {

SDL_GameController* controller = nullptr;
std::array<bool, SDL_NUM_SCANCODES> tappedKeys{};   // pressed since the last read
uint32_t tappedButtons = 0;                          // controller buttons pressed since the last read

constexpr int kDeadZone = 16000;   // of the stick's 32767

// The pad bit of a controller button, or 0 for a button the game does not use.
uint32_t ButtonBit(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return 0x1;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return 0x2;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return 0x4;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return 0x8;
        case SDL_CONTROLLER_BUTTON_A: return 0x10;
        case SDL_CONTROLLER_BUTTON_B: return 0x20;
        case SDL_CONTROLLER_BUTTON_X: return 0x40;
        case SDL_CONTROLLER_BUTTON_Y: return 0x80;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return 0x100;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return 0x200;
        case SDL_CONTROLLER_BUTTON_BACK: return 0x400;
        case SDL_CONTROLLER_BUTTON_START: return 0x800;
        default: return 0;
    }
}

uint32_t ControllerBits() {
    if (!controller) return 0;
    uint32_t bits = 0;
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
        if (SDL_GameControllerGetButton(controller, static_cast<SDL_GameControllerButton>(b)))
            bits |= ButtonBit(b);
    const int x = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
    const int y = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY);
    if (y > kDeadZone) bits |= 0x1;
    if (x < -kDeadZone) bits |= 0x2;
    if (x > kDeadZone) bits |= 0x4;
    if (y < -kDeadZone) bits |= 0x8;
    return bits;
}

bool IsOpenController(SDL_JoystickID which) {
    return controller && which == SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
}

void MixCallback(void*, Uint8* stream, int length) {
    auto& s = State();
    if (s.mixer) {
        s.mixer->Mix(reinterpret_cast<int16_t*>(stream), length / (Mixer::kChannels * 2));
    } else {
        SDL_memset(stream, 0, length);
    }
}

}  // namespace

SDL_AudioDeviceID OpenAudioDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log("no sound: %s", SDL_GetError());
        return 0;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = Mixer::kRate;
    want.format = AUDIO_S16SYS;
    want.channels = Mixer::kChannels;
    want.samples = 1024;
    want.callback = MixCallback;
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        Log("no sound: %s", SDL_GetError());
        return 0;
    }
    SDL_PauseAudioDevice(device, 0);
    return device;
}

void OpenFirstController() {
    if (controller) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_IsGameController(i) && (controller = SDL_GameControllerOpen(i))) {
            Log("game controller: %s", SDL_GameControllerName(controller));
            return;
        }
    }
}

void CloseController() {
    if (controller) SDL_GameControllerClose(controller);
    controller = nullptr;
    tappedButtons = 0;
}

void HandleDeviceEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
            if (e.key.keysym.scancode < SDL_NUM_SCANCODES) tappedKeys[e.key.keysym.scancode] = true;
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (IsOpenController(e.cbutton.which)) tappedButtons |= ButtonBit(e.cbutton.button);
            break;
        case SDL_CONTROLLERDEVICEADDED: OpenFirstController(); break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (IsOpenController(e.cdevice.which)) {
                CloseController();
                OpenFirstController();
            }
            break;
        default: break;
    }
}

void ReadHeldDevices() {
    auto& s = State();
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    for (int i = 0; i < SDL_NUM_SCANCODES; ++i) s.keys[i] = (i < count && keys[i]) || tappedKeys[i];
    tappedKeys.fill(false);
    s.controllerBits = ControllerBits() | tappedButtons;
    tappedButtons = 0;
}

}  // namespace kit::detail
