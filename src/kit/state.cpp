/*
 * Keeps the one shared kit state and can put it back to a fresh kit. State returns the same object
 * to every caller, built on first use, so ResetState changes what all the other code sees.
 */
#include "kit/state.h"

namespace kit::detail {

KitState& State() {
    static KitState state;
    return state;
}

// Frees both surfaces of every picture before clearing the list, because the vector holds only
// pointers. images keeps one empty entry so that handle 0 is still never given out. The layer's
// surface is nulled after freeing, so a second reset frees nothing twice.
void ResetState() {
    auto& s = State();
    for (Picture& p : s.pictures) {
        SDL_FreeSurface(p.pixels);
        SDL_FreeSurface(p.mirrored);
    }
    s.pictures.clear();
    s.images.assign(1, Image{});
    s.started = false;
    s.target = kBackBuffer;
    s.opacity = 255;
    s.drawArea = {0, 0, 1 << 16, 1 << 16};
    s.clearPending = false;
    SDL_FreeSurface(s.layer.pixels);
    s.layer.pixels = nullptr;
    s.layer.valid = s.layer.recording = s.layer.overflowed = false;
    s.layer.drawn.clear();
    s.layer.next.clear();
    s.linearBackBuffer = false;
    s.mixer.reset();
    s.soundData = SoundData::Decoded;
    s.keys.fill(false);
    s.controllerBits = 0;
    s.boundKey.fill(0);
    s.closeRequested = false;
    s.fontPicture = -1;
    CloseFiles();
}

}  // namespace kit::detail
