// Pictures and drawing: every picture is pixels in memory, and every draw lands in the kit's own
// 32-bit picture (the game's 320 × 240 off-screen picture), so both hosts draw the same pixels.
// Opaque cells are copied row by row, cut-out cells pixel by pixel, see-through pixels and
// opacity by the blend below; scaled draws go through SDL's own nearest-pixel stretch.
//
// The blend gives exactly the pixels SDL's software renderer gave for the same draws (the
// golden pictures were made with it): with full opacity a pixel of alpha a (0 < a < 255) gives
// ((s·a) >> 8) + ((d·(255 − a)) >> 8) for each colour and 255 in place of s for alpha; with an
// opacity m < 255 the alpha is first a·m / 255 and the blend is s·a / 255 + (255 − a)·d / 255.
// That last blend is worked without divisions (blend.cpp), to the same pixels.
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "kit/blend.h"
#include "kit/state.h"

namespace kit {

using detail::Coverage;
using detail::Image;
using detail::Picture;
using detail::State;

namespace {

constexpr uint32_t kClearColour = 0xFF000000u;   // opaque black

const Image* Find(int handle) {
    auto& s = State();
    if (handle <= 0 || handle >= static_cast<int>(s.images.size())) return nullptr;
    const Image& image = s.images[handle];
    return image.picture >= 0 ? &image : nullptr;
}

const Picture& PictureOf(const Image& image) { return State().pictures[image.picture]; }

int AddImage(int picture, SDL_Rect source, Coverage coverage) {
    auto& s = State();
    const int textureWidth = s.pictures[picture].pixels->w;
    const SDL_Rect flipped{textureWidth - source.x - source.w, source.y, source.w, source.h};
    s.images.push_back({picture, source, flipped, coverage});
    return static_cast<int>(s.images.size()) - 1;
}

SDL_Surface* MirrorOf(SDL_Surface* plain) {
    SDL_Surface* flipped = SDL_CreateRGBSurfaceWithFormat(0, plain->w, plain->h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!flipped) return nullptr;
    for (int y = 0; y < plain->h; ++y) {
        const auto* from = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(plain->pixels) + y * plain->pitch);
        auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(flipped->pixels) + y * flipped->pitch);
        for (int x = 0; x < plain->w; ++x) to[x] = from[plain->w - 1 - x];
    }
    return flipped;
}

struct LoadedPicture {
    int picture = -1;
    int width = 0, height = 0;
};

// Decodes a PNG from the game files into a picture and its mirror image; picture -1 (and a log
// line) on failure. A file that is not a PNG, or whose header claims more pixels than any
// picture of the game has, is refused before the decoder sees it.
LoadedPicture LoadPicture(const char* path) {
    auto& s = State();
    LoadedPicture out;
    if (!s.started) return out;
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
    SDL_FreeSurface(surface);
    SDL_Surface* flipped = plain ? MirrorOf(plain) : nullptr;
    if (!plain || !flipped) {
        SDL_FreeSurface(plain);
        SDL_FreeSurface(flipped);
        return fail(std::string("out of memory: ") + SDL_GetError());
    }
    out.width = plain->w;
    out.height = plain->h;
    out.picture = detail::AddPicture(plain, flipped);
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

SDL_Rect Intersection(const SDL_Rect& a, const SDL_Rect& b) {
    const int x1 = std::max(a.x, b.x), y1 = std::max(a.y, b.y);
    const int x2 = std::min(a.x + a.w, b.x + b.w), y2 = std::min(a.y + a.h, b.y + b.h);
    return {x1, y1, std::max(0, x2 - x1), std::max(0, y2 - y1)};
}

// The draw area inside a picture.
SDL_Rect AreaIn(const SDL_Surface* to) { return Intersection(State().drawArea, {0, 0, to->w, to->h}); }

// The first row pixel by pixel, the others copied from it (a wide copy, where a fill of 32-bit
// pixels would go four bytes at a time).
void Fill(SDL_Surface* to, const SDL_Rect& r, uint32_t colour) {
    if (r.w <= 0 || r.h <= 0) return;
    const auto rowAt = [&](int y) { return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(to->pixels) + y * to->pitch) + r.x; };
    uint32_t* first = rowAt(r.y);
    std::fill(first, first + r.w, colour);
    for (int y = r.y + 1; y < r.y + r.h; ++y) std::memcpy(rowAt(y), first, static_cast<size_t>(r.w) * 4);
}

// One draw of an image onto `to`, clipped to `clip` (inside `to`).
void DrawOnto(SDL_Surface* to, const SDL_Rect& clip, const Image& image, SDL_Rect dest, bool transparent, int opacity,
              bool mirrored) {
    const Picture& p = PictureOf(image);
    const bool flip = mirrored && p.mirrored;
    SDL_Surface* from = flip ? p.mirrored : p.pixels;
    SDL_Rect source = flip ? image.mirroredSource : image.source;
    if (dest.w == source.w && dest.h == source.h) {
        detail::CopyPixels(from, source.x, source.y, source.w, source.h, to, dest.x, dest.y, clip, image.coverage,
                           transparent, opacity);
        return;
    }
    // Scaled: cut to the part inside the picture first, so that a picture blown up far past
    // the screen costs no more than the screen; then SDL's nearest-pixel stretch.
    if (dest.w <= 0 || dest.h <= 0 || !ClipScaled(source, dest, to->w, to->h)) return;
    SDL_SetSurfaceBlendMode(from, transparent || opacity < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetSurfaceAlphaMod(from, static_cast<Uint8>(opacity));
    SDL_SetClipRect(to, &clip);
    SDL_BlitScaled(from, &source, to, &dest);
}

void Copy(const Image& image, SDL_Rect dest, bool transparent, bool mirrored) {
    auto& s = State();
    SDL_Surface* to = detail::TargetPixels();
    if (s.layer.recording && !s.layer.overflowed) {
        if (s.layer.next.size() < detail::Layer::kCapacity) {
            s.layer.next.push_back({static_cast<int>(&image - s.images.data()), dest, s.opacity, transparent, mirrored});
            return;
        }
        // More draws than a layer keeps: the layer is drawn plainly this time.
        s.layer.overflowed = true;
        if (to)
            for (const detail::LayerDraw& d : s.layer.next)
                DrawOnto(to, AreaIn(to), s.images[d.handle], d.dest, d.transparent, d.opacity, d.mirrored);
    }
    if (to) DrawOnto(to, AreaIn(to), image, dest, transparent, s.opacity, mirrored);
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
    return PngChunkProblem(bytes, size);
}

}  // namespace detail

namespace detail {

int AddPicture(SDL_Surface* pixels, SDL_Surface* mirrored) {
    auto& s = State();
    s.pictures.push_back({pixels, mirrored});
    return static_cast<int>(s.pictures.size()) - 1;
}

Coverage CoverageOf(const SDL_Surface* pixels, const SDL_Rect& cell) {
    bool clear = false, partial = false;
    for (int y = cell.y; y < cell.y + cell.h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pixels->pixels) + y * pixels->pitch);
        for (int x = cell.x; x < cell.x + cell.w; ++x) {
            const uint32_t a = row[x] >> 24;
            clear = clear || a == 0;
            partial = partial || (a != 0 && a != 255);
        }
    }
    return partial ? Coverage::Blended : clear ? Coverage::Cutout : Coverage::Opaque;
}

void CopyPixels(const SDL_Surface* from, int sx, int sy, int w, int h, SDL_Surface* to, int dx, int dy,
                const SDL_Rect& clip, Coverage coverage, bool transparent, int opacity) {
    const SDL_Rect shown = Intersection({dx, dy, w, h}, clip);
    if (shown.w <= 0 || shown.h <= 0) return;
    sx += shown.x - dx;
    sy += shown.y - dy;
    const bool blend = transparent || opacity < 255;
    for (int y = 0; y < shown.h; ++y) {
        const auto* s = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(from->pixels) + (sy + y) * from->pitch) + sx;
        auto* d = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(to->pixels) + (shown.y + y) * to->pitch) + shown.x;
        if (!blend) {
            std::memcpy(d, s, static_cast<size_t>(shown.w) * 4);
        } else if (opacity < 255) {
            if (opacity == 0) return;
            if (coverage == Coverage::Opaque) {
                detail::BlendOpaqueRow(s, d, shown.w, opacity);
            } else {
                detail::BlendRow(s, d, shown.w, opacity);
            }
        } else if (coverage == Coverage::Opaque) {
            std::memcpy(d, s, static_cast<size_t>(shown.w) * 4);
        } else if (coverage == Coverage::Cutout) {
            detail::CopyCutoutRow(s, d, shown.w);
        } else {
            for (int x = 0; x < shown.w; ++x) {
                const uint32_t a = s[x] >> 24;
                if (a == 0) continue;
                if (a == 255) {
                    d[x] = s[x];
                    continue;
                }
                const uint32_t keep = 255 - a, src = s[x] | 0xFF000000u, dst = d[x];
                uint32_t out = 0;
                for (int shift = 0; shift < 32; shift += 8)
                    out |= ((((src >> shift) & 255) * a >> 8) + (((dst >> shift) & 255) * keep >> 8)) << shift;
                d[x] = out;
            }
        }
    }
}

SDL_Surface* TargetPixels() {
    auto& s = State();
    if (s.target == kBackBuffer) return nullptr;
    const Image* image = Find(s.target);
    if (!image) return nullptr;
    SDL_Surface* to = PictureOf(*image).pixels;
    if (s.clearPending) {
        Fill(to, {0, 0, to->w, to->h}, kClearColour);
        s.clearPending = false;
    }
    return to;
}

}  // namespace detail

int MakeDrawable(int width, int height) {
    auto& s = State();
    if (!s.started) return -1;
    SDL_Surface* pixels = width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide
                              ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)
                              : nullptr;
    if (!pixels) {
        Log("cannot make a %d x %d picture: %s", width, height, SDL_GetError());
        return -1;
    }
    Fill(pixels, {0, 0, width, height}, kClearColour);
    // The floor's layer is made with the game's picture, so that no frame has to allocate it.
    detail::Layer& layer = s.layer;
    if (!layer.pixels) {
        layer.pixels = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        layer.valid = false;
        layer.next.reserve(detail::Layer::kCapacity);
        layer.drawn.reserve(detail::Layer::kCapacity);
        layer.patches.reserve(detail::Layer::kMaxPatches * 2 + 2);
    }
    return AddImage(detail::AddPicture(pixels, nullptr), {0, 0, width, height}, Coverage::Opaque);
}

void SetDrawTarget(int handle) {
    auto& s = State();
    if (!s.started) return;
    if (handle == kBackBuffer || Find(handle)) {
        if (handle != s.target) detail::TargetPixels();   // the old target's pending clear is done
        s.target = handle;
    }
}

int ClearTarget() {
    auto& s = State();
    if (!s.started) return -1;
    if (s.target == kBackBuffer) return detail::ClearWindow();
    // Done when something first lands on the picture: a layer that covers it all saves the work.
    s.clearPending = true;
    return 0;
}

void SetDrawArea(int x1, int y1, int x2, int y2) {
    auto& s = State();
    if (!s.started) return;
    s.drawArea = {x1, y1, std::max(0, x2 - x1), std::max(0, y2 - y1)};
}

int LoadImage(const char* path) {
    const LoadedPicture p = LoadPicture(path);
    if (p.picture < 0) return -1;
    const SDL_Rect all{0, 0, p.width, p.height};
    return AddImage(p.picture, all, detail::CoverageOf(State().pictures[p.picture].pixels, all));
}

int LoadCells(const char* path, int count, int columns, int rows, int w, int h, int* out) {
    for (int i = 0; i < count; ++i) out[i] = -1;
    if (count <= 0 || columns <= 0 || rows <= 0 || w <= 0 || h <= 0 || count > columns * rows) return -1;
    const LoadedPicture p = LoadPicture(path);
    if (p.picture < 0) return -1;
    if (p.width < columns * w || p.height < rows * h) {
        char why[160];
        std::snprintf(why, sizeof why, "%d x %d, too small for %d x %d cells of %d x %d", p.width, p.height, columns,
                      rows, w, h);
        Log("cannot load %s: %s", path, why);
        detail::NoteLoadFailure(path, why);
        return -1;   // its pixels are freed with the rest when the kit ends
    }
    const SDL_Surface* pixels = State().pictures[p.picture].pixels;
    for (int i = 0; i < count; ++i) {
        const SDL_Rect cell{(i % columns) * w, (i / columns) * h, w, h};
        out[i] = AddImage(p.picture, cell, detail::CoverageOf(pixels, cell));
    }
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
    auto& s = State();
    const Image* image = Find(handle);
    if (!image) return;
    if (s.target == kBackBuffer) {
        // The window: the host shows the picture stretched by its renderer.
        detail::ShowPicture(PictureOf(*image).pixels, {x1, y1, x2 - x1, y2 - y1});
        return;
    }
    Copy(*image, {x1, y1, x2 - x1, y2 - y1}, transparent, false);
}

void DrawCentred(int x, int y, double scale, int handle, bool mirrored) {
    if (const Image* image = Find(handle)) {
        const int w = static_cast<int>(image->source.w * scale + 0.5), h = static_cast<int>(image->source.h * scale + 0.5);
        Copy(*image, {x - w / 2, y - h / 2, w, h}, true, mirrored);
    }
}

void SetOpacity(int opacity) { State().opacity = opacity < 0 ? 0 : opacity > 255 ? 255 : opacity; }

// ---- Layers ------------------------------------------------------------------------------

void BeginLayer() {
    auto& s = State();
    if (!s.started || s.layer.recording) return;
    s.layer.recording = true;
    s.layer.overflowed = false;
    if (s.layer.next.capacity() < detail::Layer::kCapacity) {
        s.layer.next.reserve(detail::Layer::kCapacity);
        s.layer.drawn.reserve(detail::Layer::kCapacity);
        s.layer.patches.reserve(detail::Layer::kMaxPatches * 2 + 2);
    }
    s.layer.next.clear();
}

namespace {

SDL_Rect Bounds(const detail::LayerDraw& d) { return d.dest; }

void DrawLayerPart(detail::Layer& layer, const SDL_Rect& clip) {
    Fill(layer.pixels, clip, kClearColour);
    for (const detail::LayerDraw& d : layer.next) {
        const Image* image = Find(d.handle);
        if (!image) continue;
        const SDL_Rect meet = Intersection(Bounds(d), clip);
        if (meet.w > 0 && meet.h > 0) DrawOnto(layer.pixels, clip, *image, d.dest, d.transparent, d.opacity, d.mirrored);
    }
}

}  // namespace

void EndLayer() {
    auto& s = State();
    detail::Layer& layer = s.layer;
    if (!layer.recording) return;
    layer.recording = false;
    const auto image = [&](const detail::LayerDraw& d) { return Find(d.handle); };
    const Image* target = Find(s.target);
    SDL_Surface* to = target ? PictureOf(*target).pixels : nullptr;
    if (!to) return;
    if (layer.overflowed) {   // drawn plainly already (see Copy)
        layer.valid = false;
        return;
    }
    const SDL_Rect area = AreaIn(to);
    if (!layer.pixels || layer.pixels->w != to->w || layer.pixels->h != to->h) {
        SDL_FreeSurface(layer.pixels);
        layer.pixels = SDL_CreateRGBSurfaceWithFormat(0, to->w, to->h, 32, SDL_PIXELFORMAT_ARGB8888);
        layer.valid = false;
        if (!layer.pixels) {
            // No memory for the layer: draw it plainly.
            SDL_Surface* plain = detail::TargetPixels();
            for (const detail::LayerDraw& d : layer.next)
                if (const Image* i = image(d)) DrawOnto(plain, area, *i, d.dest, d.transparent, d.opacity, d.mirrored);
            return;
        }
    }
    bool whole = !layer.valid || layer.drawn.size() != layer.next.size() || area.x != layer.area.x ||
                 area.y != layer.area.y || area.w != layer.area.w || area.h != layer.area.h;
    layer.patches.clear();
    for (size_t i = 0; !whole && i < layer.next.size(); ++i) {
        const detail::LayerDraw &was = layer.drawn[i], &now = layer.next[i];
        if (was == now) continue;
        if (static_cast<int>(layer.patches.size()) >= detail::Layer::kMaxPatches) {
            whole = true;
            break;
        }
        layer.patches.push_back(Intersection(Bounds(was), area));
        layer.patches.push_back(Intersection(Bounds(now), area));
    }
    // A scaled draw is redrawn only whole: cut to a patch, its pixels would be sampled apart.
    if (!whole && !layer.patches.empty())
        for (const detail::LayerDraw& d : layer.next) {
            const Image* i = image(d);
            if (i && (d.dest.w != i->source.w || d.dest.h != i->source.h)) {
                whole = true;
                break;
            }
        }
    if (whole) {
        DrawLayerPart(layer, area);
    } else {
        for (const SDL_Rect& patch : layer.patches)
            if (patch.w > 0 && patch.h > 0) DrawLayerPart(layer, patch);
    }
    layer.valid = true;
    layer.area = area;
    std::swap(layer.drawn, layer.next);
    // Onto the picture: the layer replaces the pending clear wherever it lands; only the rest
    // of the picture is cleared.
    if (s.clearPending) {
        Fill(to, {0, 0, to->w, area.y}, kClearColour);
        Fill(to, {0, area.y + area.h, to->w, to->h - area.y - area.h}, kClearColour);
        Fill(to, {0, area.y, area.x, area.h}, kClearColour);
        Fill(to, {area.x + area.w, area.y, to->w - area.x - area.w, area.h}, kClearColour);
        s.clearPending = false;
    }
    to = detail::TargetPixels();
    for (int y = area.y; y < area.y + area.h; ++y)
        std::memcpy(static_cast<uint8_t*>(to->pixels) + y * to->pitch + area.x * 4,
                    static_cast<const uint8_t*>(layer.pixels->pixels) + y * layer.pixels->pitch + area.x * 4,
                    static_cast<size_t>(area.w) * 4);
}

}  // namespace kit
