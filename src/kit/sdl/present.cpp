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
bool keepSize = false;   // a window: the picture at the whole multiple its size asks

// The accelerated way: one streaming texture the renderer stretches.
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;

// The game's own way: the picture scaled into the window's surface.
struct Surface {
    SurfaceScaler scaler;
    bool whole = true;               // the next present updates the whole window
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

// The rectangle of the window the picture's `dest` (in the window's asked size) covers.
SDL_Rect PlaceOnSurface(const SDL_Rect& dest, int w, int h) {
    const SDL_Rect view = FitPicture(w, h, logicalW, logicalH, keepSize);
    SDL_Rect r{view.x + static_cast<int>(int64_t{dest.x} * view.w / logicalW),
               view.y + static_cast<int>(int64_t{dest.y} * view.h / logicalH),
               static_cast<int>(int64_t{dest.w} * view.w / logicalW), static_cast<int>(int64_t{dest.h} * view.h / logicalH)};
    if (r.x < 0 || r.y < 0 || r.w <= 0 || r.h <= 0 || r.x + r.w > w || r.y + r.h > h) r = view;
    return r;
}

void ShowOnSurface(SDL_Surface* picture, const SDL_Rect& dest) {
    Surface& c = screen;
    SDL_Surface* s = SDL_GetWindowSurface(window);
    if (!s) {
        if (!loggedNoSurface) Log("cannot show the picture: %s", SDL_GetError());
        loggedNoSurface = true;
        return;
    }
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
    const SDL_Rect place = PlaceOnSurface(dest, s->w, s->h);
    const bool shown = c.scaler.Show(picture, s, place, linear ? ScaleFilter::Linear : ScaleFilter::Nearest);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    if (!shown) return;
    if (c.scaler.Redrawn()) {
        c.whole = true;
        Log("screen: %d x %d, the picture at %d,%d %d x %d, %s", s->w, s->h, place.x, place.y, place.w, place.h,
            linear ? "bilinear" : "nearest");
    }
    for (const SDL_Rect& r : c.scaler.Written()) {
        if (c.rects.size() < c.rects.capacity()) {
            c.rects.push_back(r);
        } else {
            c.whole = true;   // more rows than kept: the whole window goes
        }
    }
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

bool OpenScreen(SDL_Window* w, int width, int height, bool fullScreen, bool filterLinear) {
    window = w;
    keepSize = !fullScreen;
    logicalW = width;
    logicalH = height;
    linear = filterLinear;
    screen = Surface{};
    screen.rects.reserve(2 * (Scaler::kMaxBands + 1));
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
    if (SDL_GetWindowSurface(window)) return true;
    // A video driver with no window surface of its own (SDL 2 on Wayland or macOS): any renderer
    // SDL has stretches the picture, as the accelerated way does.
    Log("no window surface (%s): a renderer stretches the picture", SDL_GetError());
    renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) return false;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0) Log("renderer: %s", info.name);
    SDL_RenderSetLogicalSize(renderer, width, height);
    return true;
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
    if (sizeChanged) screen.scaler.Reset();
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
    // The surface went away (the window's size changed under us): the next frame gets the new
    // one, and logs it if there is none.
    if (result != 0) c.scaler.Reset();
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
    screen.scaler.Reset();   // cleared whole, and the picture drawn whole, at the next frame
    return 0;
}

}  // namespace detail

}  // namespace kit
