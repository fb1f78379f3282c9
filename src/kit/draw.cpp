// Pictures and drawing on an SDL renderer: the same code draws into the real window and into
// the headless picture.
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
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

// A texture with the pixels of an ARGB8888 surface. Streaming rather than static: the software
// renderer keeps static textures run-length encoded and encodes them again, allocating, whenever
// their opacity changes, which a frame must never do.
SDL_Texture* TextureOf(SDL_Surface* surface) {
    SDL_Texture* t = SDL_CreateTexture(State().renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                       surface->w, surface->h);
    if (t && SDL_UpdateTexture(t, nullptr, surface->pixels, surface->pitch) != 0) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    if (t) SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    return t;
}

int AddTexture(SDL_Texture* texture) {
    auto& s = State();
    s.textures.push_back(texture);
    return static_cast<int>(s.textures.size()) - 1;
}

int AddImage(int texture, SDL_Rect source, int mirrored = -1, int textureWidth = 0) {
    auto& s = State();
    const SDL_Rect flipped{textureWidth - source.x - source.w, source.y, source.w, source.h};
    s.images.push_back({texture, mirrored, source, flipped});
    return static_cast<int>(s.images.size()) - 1;
}

// A loaded picture and its left-right mirror image, both made once so that no draw has to
// flip (or allocate) anything.
struct LoadedTexture {
    int texture = -1, mirrored = -1;
    int width = 0, height = 0;
};

SDL_Surface* MirrorOf(SDL_Surface* surface) {
    SDL_Surface* flipped = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!flipped) return nullptr;
    for (int y = 0; y < flipped->h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(flipped->pixels) + y * flipped->pitch);
        for (int x = 0; x < flipped->w / 2; ++x) std::swap(row[x], row[flipped->w - 1 - x]);
    }
    return flipped;
}

// Decodes a PNG from the game files into a texture and its mirror image; texture -1 (and a log
// line) on failure. A file that is not a PNG, or whose header claims more pixels than any
// picture of the game has, is refused before the decoder sees it.
LoadedTexture LoadTexture(const char* path) {
    auto& s = State();
    LoadedTexture out;
    if (!s.renderer) return out;
    const auto fail = [&](const std::string& why) {
        Log("cannot load %s: %s", path, why.c_str());
        detail::NoteLoadFailure(path, why.c_str());
        return out;
    };
    const long size = ReadGameFile(path, nullptr, 0);
    if (size < 0) return fail(detail::LastReadProblem());
    if (size > kMaxPictureFileBytes)
        return fail(std::to_string(size) + " bytes, more than a picture of the game can have (" +
                    std::to_string(kMaxPictureFileBytes) + ")");
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (ReadGameFile(path, bytes.data(), bytes.size()) != size) return fail(detail::LastReadProblem());
    if (const std::string why = detail::PictureProblem(bytes.data(), bytes.size()); !why.empty()) return fail(why);
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* surface = rw ? IMG_LoadPNG_RW(rw) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!surface) return fail(std::string("cannot decode: ") + IMG_GetError());
    SDL_Surface* plain = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_Surface* flipped = MirrorOf(surface);
    SDL_Texture* texture = plain ? TextureOf(plain) : nullptr;
    SDL_Texture* mirrored = flipped ? TextureOf(flipped) : nullptr;
    SDL_FreeSurface(plain);
    out.width = surface->w;
    out.height = surface->h;
    SDL_FreeSurface(surface);
    SDL_FreeSurface(flipped);
    if (!texture || !mirrored) {
        if (texture) SDL_DestroyTexture(texture);
        if (mirrored) SDL_DestroyTexture(mirrored);
        return fail(std::string("cannot make a texture: ") + SDL_GetError());
    }
    out.texture = AddTexture(texture);
    out.mirrored = AddTexture(mirrored);
    return out;
}

// The part of a scaled copy that lands inside a picture of w × h: the source cut down to the
// whole source pixels that show, and where they go. False when nothing shows.
bool ClipScaled(SDL_Rect& source, SDL_Rect& dest, int w, int h) {
    if (dest.x >= 0 && dest.y >= 0 && dest.x + dest.w <= w && dest.y + dest.h <= h) return true;
    const double sx = static_cast<double>(dest.w) / source.w, sy = static_cast<double>(dest.h) / source.h;
    const int x0 = std::max(0, static_cast<int>(std::floor((0 - dest.x) / sx)));
    const int y0 = std::max(0, static_cast<int>(std::floor((0 - dest.y) / sy)));
    const int x1 = std::min(source.w, static_cast<int>(std::ceil((w - dest.x) / sx)));
    const int y1 = std::min(source.h, static_cast<int>(std::ceil((h - dest.y) / sy)));
    if (x0 >= x1 || y0 >= y1) return false;
    const SDL_Rect d{dest.x + static_cast<int>(std::lround(x0 * sx)), dest.y + static_cast<int>(std::lround(y0 * sy)),
                     static_cast<int>(std::lround(x1 * sx)) - static_cast<int>(std::lround(x0 * sx)),
                     static_cast<int>(std::lround(y1 * sy)) - static_cast<int>(std::lround(y0 * sy))};
    source = {source.x + x0, source.y + y0, x1 - x0, y1 - y0};
    dest = d;
    return true;
}

// Plain copies only: flipping or rotating in the renderer would make temporary pictures. A
// scaled copy is cut to the part inside the draw target first, so a picture blown up far past
// the screen costs no more than the screen.
void Copy(const Image& image, SDL_Rect dest, bool transparent, bool mirrored) {
    auto& s = State();
    const bool flip = mirrored && image.mirroredTexture >= 0;
    SDL_Texture* t = s.textures[flip ? image.mirroredTexture : image.texture];
    SDL_Rect source = flip ? image.mirroredSource : image.source;
    int w = 0, h = 0;
    if ((dest.w != source.w || dest.h != source.h) && s.target != kBackBuffer && ImageSize(s.target, &w, &h) &&
        !ClipScaled(source, dest, w, h))
        return;
    SDL_SetTextureBlendMode(t, transparent || s.opacity < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureAlphaMod(t, static_cast<Uint8>(s.opacity));
    SDL_RenderCopy(s.renderer, t, &source, &dest);
}

}  // namespace

namespace detail {

std::string PictureProblem(const uint8_t* bytes, size_t size) {
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto be32 = [&](size_t at) {
        return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
    };
    if (size < 8 || std::memcmp(bytes, kSignature, 8) != 0) return "not a PNG file";
    if (size < 33 || be32(8) != 13 || std::memcmp(bytes + 12, "IHDR", 4) != 0) return "PNG without its header";
    const uint32_t w = be32(16), h = be32(20);
    if (w == 0 || h == 0 || w > kMaxPictureSide || h > kMaxPictureSide)
        return "its header claims " + std::to_string(w) + " x " + std::to_string(h) +
               " pixels; the game's pictures are at most " + std::to_string(kMaxPictureSide) + " x " +
               std::to_string(kMaxPictureSide);
    return {};
}

}  // namespace detail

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
    const LoadedTexture t = LoadTexture(path);
    if (t.texture < 0) return -1;
    return AddImage(t.texture, {0, 0, t.width, t.height}, t.mirrored, t.width);
}

int LoadCells(const char* path, int count, int columns, int rows, int w, int h, int* out) {
    for (int i = 0; i < count; ++i) out[i] = -1;
    if (count <= 0 || columns <= 0 || rows <= 0 || w <= 0 || h <= 0 || count > columns * rows) return -1;
    const LoadedTexture t = LoadTexture(path);
    if (t.texture < 0) return -1;
    if (t.width < columns * w || t.height < rows * h) {
        char why[160];
        std::snprintf(why, sizeof why, "%d x %d, too small for %d x %d cells of %d x %d", t.width, t.height, columns,
                      rows, w, h);
        Log("cannot load %s: %s", path, why);
        detail::NoteLoadFailure(path, why);
        return -1;   // its textures are freed with the rest when the kit ends
    }
    for (int i = 0; i < count; ++i)
        out[i] = AddImage(t.texture, {(i % columns) * w, (i / columns) * h, w, h}, t.mirrored, t.width);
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
    if (const Image* image = Find(handle)) Copy(*image, {x, y, image->source.w, image->source.h}, true, false);
}

void DrawStretched(int x1, int y1, int x2, int y2, int handle, bool transparent) {
    if (const Image* image = Find(handle)) Copy(*image, {x1, y1, x2 - x1, y2 - y1}, transparent, false);
}

void DrawCentred(int x, int y, double scale, int handle, bool mirrored) {
    if (const Image* image = Find(handle)) {
        const int w = static_cast<int>(image->source.w * scale + 0.5), h = static_cast<int>(image->source.h * scale + 0.5);
        Copy(*image, {x - w / 2, y - h / 2, w, h}, true, mirrored);
    }
}

void PreparePictures() {
    auto& s = State();
    if (!s.renderer) return;
    for (SDL_Texture* t : s.textures) {
        int w = 0, h = 0;
        if (SDL_QueryTexture(t, nullptr, nullptr, &w, &h) != 0) continue;
        const SDL_Rect one{0, 0, 1, 1};
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(t, 255);
        SDL_RenderCopy(s.renderer, t, &one, &one);
    }
    ClearTarget();
}

void SetOpacity(int opacity) { State().opacity = opacity < 0 ? 0 : opacity > 255 ? 255 : opacity; }

}  // namespace kit
