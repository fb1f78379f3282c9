// Pictures and drawing on an SDL renderer: the same code draws into the real window and into
// the headless picture.
#include <SDL_image.h>

#include <vector>

#include "kit/state.h"

namespace kit {

using detail::Image;
using detail::State;

namespace {

const Image* Find(int handle) {
    auto& s = State();
    if (handle <= 0 || handle >= static_cast<int>(s.images.size())) return nullptr;
    const Image& image = s.images[handle];
    return image.texture >= 0 ? &image : nullptr;
}

SDL_Texture* TextureOf(const Image& image) { return State().textures[image.texture]; }

int AddTexture(SDL_Texture* texture) {
    auto& s = State();
    s.textures.push_back(texture);
    return static_cast<int>(s.textures.size()) - 1;
}

int AddImage(int texture, SDL_Rect source) {
    auto& s = State();
    s.images.push_back({texture, source});
    return static_cast<int>(s.images.size()) - 1;
}

// Decodes a PNG from the game files into a texture; nullptr (and a log line) on failure.
SDL_Texture* LoadTexture(const char* path, int* w, int* h) {
    auto& s = State();
    if (!s.renderer) return nullptr;
    const long size = ReadGameFile(path, nullptr, 0);
    if (size <= 0) {
        Log("cannot read %s", path);
        return nullptr;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (ReadGameFile(path, bytes.data(), bytes.size()) != size) {
        Log("cannot read %s", path);
        return nullptr;
    }
    SDL_Surface* surface = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!surface) {
        Log("cannot decode %s: %s", path, IMG_GetError());
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(s.renderer, surface);
    *w = surface->w;
    *h = surface->h;
    SDL_FreeSurface(surface);
    if (!texture) Log("cannot make a texture of %s: %s", path, SDL_GetError());
    return texture;
}

void Copy(const Image& image, const SDL_FRect& dest, bool transparent, bool mirrored) {
    auto& s = State();
    SDL_Texture* t = TextureOf(image);
    SDL_SetTextureBlendMode(t, transparent || s.opacity < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureAlphaMod(t, static_cast<Uint8>(s.opacity));
    SDL_RenderCopyExF(s.renderer, t, &image.source, &dest, 0.0, nullptr,
                      mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
}

}  // namespace

int MakeDrawable(int width, int height) {
    auto& s = State();
    if (!s.renderer) return -1;
    SDL_Texture* t =
        SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!t) {
        Log("cannot make a %d x %d picture: %s", width, height, SDL_GetError());
        return -1;
    }
    SDL_SetTextureScaleMode(t, s.linearBackBuffer ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return AddImage(AddTexture(t), {0, 0, width, height});
}

void SetDrawTarget(int handle) {
    auto& s = State();
    if (!s.renderer) return;
    if (handle == kBackBuffer) {
        SDL_SetRenderTarget(s.renderer, nullptr);
        s.target = kBackBuffer;
    } else if (const Image* image = Find(handle)) {
        SDL_SetRenderTarget(s.renderer, TextureOf(*image));
        s.target = handle;
    }
}

int ClearTarget() {
    auto& s = State();
    if (!s.renderer) return -1;
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    return SDL_RenderClear(s.renderer) == 0 ? 0 : -1;
}

void SetDrawArea(int x1, int y1, int x2, int y2) {
    auto& s = State();
    if (!s.renderer) return;
    const SDL_Rect area{x1, y1, x2 - x1, y2 - y1};
    SDL_RenderSetClipRect(s.renderer, &area);
}

int LoadImage(const char* path) {
    int w = 0, h = 0;
    SDL_Texture* t = LoadTexture(path, &w, &h);
    if (!t) return -1;
    return AddImage(AddTexture(t), {0, 0, w, h});
}

int LoadCells(const char* path, int count, int columns, int rows, int w, int h, int* out) {
    for (int i = 0; i < count; ++i) out[i] = -1;
    if (count <= 0 || columns <= 0 || rows <= 0 || w <= 0 || h <= 0 || count > columns * rows) return -1;
    int width = 0, height = 0;
    SDL_Texture* t = LoadTexture(path, &width, &height);
    if (!t) return -1;
    if (width < columns * w || height < rows * h) {
        Log("%s is %d x %d, too small for %d x %d cells of %d x %d", path, width, height, columns, rows, w, h);
        SDL_DestroyTexture(t);
        return -1;
    }
    const int texture = AddTexture(t);
    for (int i = 0; i < count; ++i) out[i] = AddImage(texture, {(i % columns) * w, (i / columns) * h, w, h});
    return 0;
}

bool ImageSize(int handle, int* w, int* h) {
    const Image* image = Find(handle);
    if (!image) return false;
    *w = image->source.w;
    *h = image->source.h;
    return true;
}

void Draw(int x, int y, int handle) {
    if (const Image* image = Find(handle)) {
        const SDL_FRect dest{static_cast<float>(x), static_cast<float>(y), static_cast<float>(image->source.w),
                             static_cast<float>(image->source.h)};
        Copy(*image, dest, true, false);
    }
}

void DrawStretched(int x1, int y1, int x2, int y2, int handle, bool transparent) {
    if (const Image* image = Find(handle)) {
        const SDL_FRect dest{static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2 - x1),
                             static_cast<float>(y2 - y1)};
        Copy(*image, dest, transparent, false);
    }
}

void DrawCentred(int x, int y, double scale, int handle, bool mirrored) {
    if (const Image* image = Find(handle)) {
        const float w = static_cast<float>(image->source.w * scale), h = static_cast<float>(image->source.h * scale);
        const SDL_FRect dest{static_cast<float>(x) - w / 2, static_cast<float>(y) - h / 2, w, h};
        Copy(*image, dest, true, mirrored);
    }
}

void SetOpacity(int opacity) { State().opacity = opacity < 0 ? 0 : opacity > 255 ? 255 : opacity; }

}  // namespace kit
