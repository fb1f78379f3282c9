// Keyboard and the first game controller folded into the bits of pad 1.
//
// Keyboard: arrows and the numeric keypad give the directions; Z X C A S D Q W are buttons 1-8;
// buttons 9-12 have only the keys the game binds to them.
// The controller's bits come from the window host's devices (devices.cpp).
#include "kit/state.h"

namespace kit {

using detail::State;

namespace detail {

int ScancodeOf(int key) {
    switch (key) {
        case kKeyEscape: return SDL_SCANCODE_ESCAPE;
        case kKeyTab: return SDL_SCANCODE_TAB;
        case kKeyE: return SDL_SCANCODE_E;
        case kKeyLeftCtrl: return SDL_SCANCODE_LCTRL;
        case kKeyLeftShift: return SDL_SCANCODE_LSHIFT;
        case kKeySpace: return SDL_SCANCODE_SPACE;
        default: return 0;
    }
}

uint32_t FoldPad(const KitState& s) {
    const auto held = [&](std::initializer_list<SDL_Scancode> codes) {
        for (SDL_Scancode c : codes)
            if (s.keys[c]) return true;
        return false;
    };
    uint32_t bits = s.controllerBits;
    if (held({SDL_SCANCODE_DOWN, SDL_SCANCODE_KP_2, SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_3})) bits |= 0x1;
    if (held({SDL_SCANCODE_LEFT, SDL_SCANCODE_KP_4, SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_7})) bits |= 0x2;
    if (held({SDL_SCANCODE_RIGHT, SDL_SCANCODE_KP_6, SDL_SCANCODE_KP_3, SDL_SCANCODE_KP_9})) bits |= 0x4;
    if (held({SDL_SCANCODE_UP, SDL_SCANCODE_KP_8, SDL_SCANCODE_KP_7, SDL_SCANCODE_KP_9})) bits |= 0x8;
    static constexpr SDL_Scancode kButtons[8] = {SDL_SCANCODE_Z, SDL_SCANCODE_X, SDL_SCANCODE_C, SDL_SCANCODE_A,
                                                 SDL_SCANCODE_S, SDL_SCANCODE_D, SDL_SCANCODE_Q, SDL_SCANCODE_W};
    for (int b = 0; b < 12; ++b) {
        const int bound = s.boundKey[b];
        const bool down = bound != 0 ? s.keys[bound] : (b < 8 && s.keys[kButtons[b]]);
        if (down) bits |= 0x10u << b;
    }
    return bits;
}

}  // namespace detail

bool KeyDown(int key) {
    const int code = detail::ScancodeOf(key);
    return code != 0 && State().keys[code];
}

uint32_t PadBits() { return detail::FoldPad(State()); }

bool TakeCloseRequest() {
    auto& s = State();
    const bool pressed = s.closeRequested;
    s.closeRequested = false;
    return pressed;
}

void BindKey(int key, uint32_t bit) {
    const int code = detail::ScancodeOf(key);
    for (int b = 0; b < 12; ++b)
        if (bit == (0x10u << b) && code != 0) State().boundKey[b] = code;
}

}  // namespace kit
