#include "kit/state.h"

namespace kit::detail {

KitState& State() {
    static KitState state;
    return state;
}

void ResetState() {
    auto& s = State();
    for (SDL_Texture* t : s.textures)
        if (t) SDL_DestroyTexture(t);
    s.textures.clear();
    s.images.assign(1, Image{});
    if (s.renderer) SDL_DestroyRenderer(s.renderer);
    s.renderer = nullptr;
    s.target = kBackBuffer;
    s.opacity = 255;
    s.linearBackBuffer = false;
    s.mixer.reset();
    s.soundData = SoundData::Decoded;
    s.keys.fill(false);
    s.controllerBits = 0;
    s.boundKey.fill(0);
    s.closeRequested = false;
    s.fontTexture = -1;
    CloseFiles();
}

}  // namespace kit::detail
