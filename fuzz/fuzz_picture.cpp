// Pictures: any bytes are refused before decoding, or decode (in the time the fuzzer allows:
// a picture that keeps the decoder busy is a finding) into a picture within the game's limits.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <string>

#include "kit/state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (static_cast<long>(size) > kit::kMaxPictureFileBytes) return 0;
    if (!kit::detail::PictureProblem(data, size).empty()) return 0;
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    SDL_Surface* surface = rw ? IMG_LoadPNG_RW(rw) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (surface && (surface->w > kit::kMaxPictureSide || surface->h > kit::kMaxPictureSide)) std::abort();
    SDL_FreeSurface(surface);
    return 0;
}
