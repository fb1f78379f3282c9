/*
 * A row-major RGBA canvas (index y*width+x) with drawing primitives, plus PNG input and output
 * through SDL and SDL_image. Set and Get clip anything off the canvas, so FillRect, Paste and Crop
 * may reach past the edges without harm. SavePng and LoadPng copy between the pixel vector and an
 * SDL surface in RGBA32 byte order, stepping rows by pitch.
 */
#include "common/canvas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace assetgen {

// The pixel count is multiplied in size_t, so width times height is not formed in int.
Canvas::Canvas(int w, int h, Rgba fill) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}

void Canvas::Blend(int x, int y, Rgba c) {
    if (!Inside(x, y) || c.a == 0) return;
    Rgba& d = pixels[y * width + x];
    if (c.a == 255 || d.a == 0) {
        d = c;
        return;
    }
    // Straight-alpha source-over: the destination's weight is its alpha scaled by what the source
    // leaves. For sa 128 over d.a 255, da is 127 and oa 255, so each channel becomes (c*128 +
    // d*127)/255. oa is at least sa, which is nonzero here, so the division is defined.
    const int sa = c.a, da = d.a * (255 - sa) / 255, oa = sa + da;
    d.r = static_cast<uint8_t>((c.r * sa + d.r * da) / oa);
    d.g = static_cast<uint8_t>((c.g * sa + d.g * da) / oa);
    d.b = static_cast<uint8_t>((c.b * sa + d.b * da) / oa);
    d.a = static_cast<uint8_t>(oa);
}

// A zero or negative w or h draws nothing.
void Canvas::FillRect(int x, int y, int w, int h, Rgba c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) Set(i, j, c);
}

void Canvas::Paste(const Canvas& src, int x, int y) {
    for (int j = 0; j < src.height; ++j)
        for (int i = 0; i < src.width; ++i) {
            const Rgba c = src.pixels[j * src.width + i];
            // Only fully transparent source pixels are skipped; translucent ones replace the
            // destination rather than blend with it.
            if (c.a != 0) Set(x + i, y + j, c);
        }
}

// Source pixels beyond this canvas read as transparent through Get, so an overhanging crop comes
// back padded with transparency.
Canvas Canvas::Crop(int x, int y, int w, int h) const {
    Canvas out(w, h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) out.pixels[j * w + i] = Get(x + i, y + j);
    return out;
}

Canvas Canvas::MirroredX() const {
    Canvas out(width, height);
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i) out.pixels[j * width + i] = pixels[j * width + (width - 1 - i)];
    return out;
}

bool SavePng(const Canvas& canvas, const std::string& path) {
    std::error_code ec;
    // Any error here is ignored; a folder that really cannot be made shows up as the save failing
    // below.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, canvas.width, canvas.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        std::fprintf(stderr, "assetgen: %s: %s\n", path.c_str(), SDL_GetError());
        return false;
    }
    for (int y = 0; y < canvas.height; ++y) {
        // Rows are stepped by pitch, which may be wider than width*4.
        auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < canvas.width; ++x) {
            const Rgba c = canvas.pixels[y * canvas.width + x];
            // RGBA32 names the memory byte order R, G, B, A on any machine.
            row[x * 4 + 0] = c.r;
            row[x * 4 + 1] = c.g;
            row[x * 4 + 2] = c.b;
            row[x * 4 + 3] = c.a;
        }
    }
    // Write beside the target and rename, so a half-written picture never stands in the tree.
    const std::string tmp = path + ".tmp";
    const bool ok = IMG_SavePNG(s, tmp.c_str()) == 0;
    if (!ok) std::fprintf(stderr, "assetgen: %s: %s\n", path.c_str(), IMG_GetError());
    SDL_FreeSurface(s);
    if (!ok) return false;
    // This replaces an existing target. If the rename fails, the .tmp file is left beside it.
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::fprintf(stderr, "assetgen: %s: %s\n", path.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

Canvas LoadPng(const std::string& path) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) return {};
    // Whatever format the file decoded to, converting to RGBA32 makes the four-bytes-per-pixel
    // read below hold.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return {};
    Canvas out(s->w, s->h);
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x)
            out.pixels[y * s->w + x] = {row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]};
    }
    SDL_FreeSurface(s);
    return out;
}

bool ReadTextFile(const std::string& path, std::string& out) {
    // Binary mode keeps the bytes as stored, with no line-ending translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

}  // namespace assetgen
