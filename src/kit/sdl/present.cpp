#include "kit/sdl/present.h"

#include <string>
#include <vector>

#if defined(__linux__)
#include <unistd.h>
#endif

#include "kit/renderer_choice.h"
#include "kit/scaler.h"
#include "kit/state.h"

namespace kit {

namespace {

SDL_Window* window = nullptr;
int logicalW = 0, logicalH = 0;
bool linear = false;

// The accelerated way: one streaming texture the renderer stretches.
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;

// The game's own way: the picture scaled into the window's surface.
enum class Pixels {
    Same,        // the surface's pixels are laid out as the picture's (ARGB or XRGB, 32 bits)
    Converted,   // 32 bits of four 8-bit channels in another order: the picture is converted first
    Staged,      // any other layout: scaled into `staged`, then converted where rows changed
};
struct Surface {
    SDL_Surface* pixels = nullptr;   // the window's surface this layout was made for
    int w = 0, h = 0;
    Uint32 format = 0;
    SDL_Rect asked{};                // where the game asked for the picture, in the window's asked size
    SDL_Rect dest{};                 // the picture on the surface
    int pictureW = 0, pictureH = 0;
    Pixels layout = Pixels::Same;
    bool relayout = true;            // the surface must be cleared and the picture drawn whole
    bool whole = true;               // the next present updates the whole window
    Scaler scaler;
    std::vector<uint32_t> converted, staged;
    std::vector<SDL_Rect> rects;     // rows written since the last present
};
Surface screen;
bool loggedNoSurface = false;

const char* GlRendererString() {
    if (!SDL_GL_GetCurrentContext()) return nullptr;
    using GetString = const unsigned char* (*)(unsigned int);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    return getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
}

// Whether the system shows a GPU to programs. On Linux a GPU's driver gives a DRM device
// (/dev/dri), NVIDIA's own driver /dev/nvidia0 and WSL's /dev/dxg; without any of them OpenGL can
// only be a software rasteriser. Elsewhere there is no such sign, and the renderer is tried.
bool GpuDevice() {
#if defined(__linux__)
    for (const char* path : {"/dev/dri", "/dev/nvidia0", "/dev/dxg"})
        if (access(path, F_OK) == 0) return true;
    return false;
#else
    return true;
#endif
}

bool FourByteChannels(const SDL_PixelFormat* f) {
    const auto byteMask = [](Uint32 m) { return m == 0xFFu || m == 0xFF00u || m == 0xFF0000u || m == 0xFF000000u; };
    return f->BytesPerPixel == 4 && byteMask(f->Rmask) && byteMask(f->Gmask) && byteMask(f->Bmask);
}

// The rectangle of the window the picture's `dest` (in the window's asked size) covers.
SDL_Rect PlaceOnSurface(const SDL_Rect& dest, int w, int h) {
    const SDL_Rect view = FitPicture(w, h, logicalW, logicalH);
    SDL_Rect r{view.x + static_cast<int>(int64_t{dest.x} * view.w / logicalW),
               view.y + static_cast<int>(int64_t{dest.y} * view.h / logicalH),
               static_cast<int>(int64_t{dest.w} * view.w / logicalW), static_cast<int>(int64_t{dest.h} * view.h / logicalH)};
    if (r.x < 0 || r.y < 0 || r.w <= 0 || r.h <= 0 || r.x + r.w > w || r.y + r.h > h) r = view;
    return r;
}

bool Relayout(SDL_Surface* s, const SDL_Surface* picture, const SDL_Rect& dest) {
    Surface& c = screen;
    c.pixels = s;
    c.w = s->w;
    c.h = s->h;
    c.format = s->format->format;
    c.pictureW = picture->w;
    c.pictureH = picture->h;
    c.asked = dest;
    c.dest = PlaceOnSurface(dest, s->w, s->h);
    c.layout = !FourByteChannels(s->format)                                                              ? Pixels::Staged
               : c.format == SDL_PIXELFORMAT_ARGB8888 || c.format == SDL_PIXELFORMAT_RGB888 ? Pixels::Same
                                                                                                      : Pixels::Converted;
    c.converted.assign(c.layout == Pixels::Converted ? static_cast<size_t>(picture->w) * picture->h : 0, 0);
    c.staged.assign(c.layout == Pixels::Staged ? static_cast<size_t>(c.dest.w) * c.dest.h : 0, 0);
    const SDL_Rect scaled = c.layout == Pixels::Staged ? SDL_Rect{0, 0, c.dest.w, c.dest.h} : c.dest;
    if (!c.scaler.Prepare(picture->w, picture->h, scaled, linear ? ScaleFilter::Linear : ScaleFilter::Nearest)) return false;
    c.rects.clear();
    c.rects.reserve(Scaler::kMaxBands + 1);
    // The bars beside the picture are cleared once, here, never again while the layout holds.
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
    c.relayout = false;
    c.whole = true;
    Log("screen: %d x %d, the picture at %d,%d %d x %d, %s", s->w, s->h, c.dest.x, c.dest.y, c.dest.w, c.dest.h,
        linear ? "bilinear" : "nearest");
    return true;
}

void ShowOnSurface(SDL_Surface* picture, const SDL_Rect& dest) {
    Surface& c = screen;
    SDL_Surface* s = SDL_GetWindowSurface(window);
    if (!s) {
        if (!loggedNoSurface) Log("cannot show the picture: %s", SDL_GetError());
        loggedNoSurface = true;
        return;
    }
    if (c.relayout || s != c.pixels || s->w != c.w || s->h != c.h || s->format->format != c.format ||
        picture->w != c.pictureW || picture->h != c.pictureH || !SDL_RectEquals(&c.asked, &dest)) {
        if (!Relayout(s, picture, dest)) return;
    }
    const void* from = picture->pixels;
    int fromPitch = picture->pitch;
    if (c.layout == Pixels::Converted) {
        SDL_ConvertPixels(picture->w, picture->h, SDL_PIXELFORMAT_ARGB8888, picture->pixels, picture->pitch, c.format,
                          c.converted.data(), picture->w * 4);
        from = c.converted.data();
        fromPitch = picture->w * 4;
    }
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
    if (c.layout == Pixels::Staged) {
        for (const RowBand& band : c.scaler.Scale(from, fromPitch, c.staged.data(), c.dest.w * 4)) {
            const int rows = band.bottom - band.top;
            SDL_ConvertPixels(c.dest.w, rows, SDL_PIXELFORMAT_ARGB8888, c.staged.data() + static_cast<size_t>(band.top) * c.dest.w,
                              c.dest.w * 4, c.format,
                              static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(c.dest.y + band.top) * s->pitch +
                                  static_cast<size_t>(c.dest.x) * s->format->BytesPerPixel,
                              s->pitch);
            if (c.rects.size() < c.rects.capacity()) c.rects.push_back({c.dest.x, c.dest.y + band.top, c.dest.w, rows});
        }
    } else {
        for (const RowBand& band : c.scaler.Scale(from, fromPitch, s->pixels, s->pitch))
            if (c.rects.size() < c.rects.capacity())
                c.rects.push_back({c.dest.x, band.top, c.dest.w, band.bottom - band.top});
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
}

void ShowOnTexture(SDL_Surface* picture, const SDL_Rect& dest) {
    int w = 0, h = 0;
    if (texture && (SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) != 0 || w != picture->w || h != picture->h)) {
        SDL_DestroyTexture(texture);
        texture = nullptr;
    }
    if (!texture) {
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, picture->w, picture->h);
        if (!texture) {
            Log("cannot show the picture: %s", SDL_GetError());
            return;
        }
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(texture, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    }
    SDL_UpdateTexture(texture, nullptr, picture->pixels, picture->pitch);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);   // the bars beside the picture: free on a GPU
    SDL_RenderCopy(renderer, texture, nullptr, &dest);
}

}  // namespace

namespace sdl {

bool OpenScreen(SDL_Window* w, int width, int height, bool filterLinear) {
    window = w;
    logicalW = width;
    logicalH = height;
    linear = filterLinear;
    screen = Surface{};
    loggedNoSurface = false;
    // SDL's own window surface must not be a texture of a renderer it makes behind our back.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool wasAsked = asked && *asked;
    const bool gpu = GpuDevice();
    std::string made, gl;
    if (TriesAccelerated(asked, gpu)) {
        renderer = SDL_CreateRenderer(window, -1, wasAsked ? 0 : SDL_RENDERER_ACCELERATED);
        SDL_RendererInfo info;
        if (renderer && SDL_GetRendererInfo(renderer, &info) == 0 && info.name) made = info.name;
        // SDL falls back on another renderer when the one asked for fails: that is not the one asked for.
        if (wasAsked && SDL_strcasecmp(made.c_str(), asked) != 0) made.clear();
        if (!made.empty() && SDL_strncasecmp(made.c_str(), "opengl", 6) == 0)
            if (const char* s = GlRendererString()) gl = s;
    }
    const RendererChoice choice =
        ChooseRenderer(asked, gpu, made.empty() ? nullptr : made.c_str(), gl.empty() ? nullptr : gl.c_str());
    Log("renderer: %s", choice.why.c_str());
    if (choice.accelerated) {
        // In full screen the picture keeps its aspect inside the desktop.
        SDL_RenderSetLogicalSize(renderer, width, height);
        return true;
    }
    if (renderer) SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    return SDL_GetWindowSurface(window) != nullptr;
}

void CloseScreen() {
    if (texture) SDL_DestroyTexture(texture);
    texture = nullptr;
    if (renderer) SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    screen = Surface{};
    window = nullptr;
}

void ScreenLost(bool sizeChanged) {
    screen.whole = true;
    if (sizeChanged) screen.relayout = true;
}

int PresentScreen() {
    if (renderer) {
        SDL_RenderPresent(renderer);
        return 0;
    }
    if (!window) return -1;
    Surface& c = screen;
    int result = 0;
    if (c.whole) {
        result = SDL_UpdateWindowSurface(window);
        c.whole = false;
    } else {
        result = SDL_UpdateWindowSurfaceRects(window, c.rects.data(), static_cast<int>(c.rects.size()));
    }
    c.rects.clear();
    if (result != 0) {
        // The surface went away (the window changed under us): made again at the next frame.
        c.relayout = true;
        if (!loggedNoSurface) Log("cannot show the frame: %s", SDL_GetError());
        loggedNoSurface = true;
    }
    return 0;
}

}  // namespace sdl

namespace detail {

void ShowPicture(SDL_Surface* picture, const SDL_Rect& dest) {
    if (renderer) {
        ShowOnTexture(picture, dest);
    } else if (window) {
        ShowOnSurface(picture, dest);
    }
}

int ClearWindow() {
    if (renderer) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        return SDL_RenderClear(renderer) == 0 ? 0 : -1;
    }
    if (!window) return -1;
    screen.relayout = true;   // cleared whole, and the picture drawn whole, at the next frame
    return 0;
}

}  // namespace detail

}  // namespace kit
