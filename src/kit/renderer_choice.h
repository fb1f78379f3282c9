// Which way the window host puts the picture on the screen: an accelerated renderer scaling one
// streaming texture when the machine has a real GPU, else the game's own scaler writing into the
// window's surface. Pure, so that every case is tested without a display.
#pragma once
#include <string>

namespace kit {

struct RendererChoice {
    bool accelerated = false;   // false: the game scales into the window's surface itself
    std::string why;            // for the log
};

// Whether an accelerated renderer is worth trying: SDL_RENDER_DRIVER (`asked`, nullptr or "" when
// unset) names one, or it is unset and the system has a GPU device (`gpuDevice`; trying a renderer
// without one only wakes a software rasteriser, which costs tens of megabytes and half a second
// at start to be turned down).
bool TriesAccelerated(const char* asked, bool gpuDevice);

// `renderer`: the name of the accelerated renderer SDL made (nullptr when none was made or
// tried); `glRenderer`: for an OpenGL renderer, its GL_RENDERER string (nullptr when it could not
// be read). A renderer the player asked for is used as it is; otherwise an OpenGL one counts as a
// GPU only when its GL_RENDERER is not a software rasteriser.
RendererChoice ChooseRenderer(const char* asked, bool gpuDevice, const char* renderer, const char* glRenderer);

}  // namespace kit
