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

// True when SDL_RENDER_DRIVER (`asked`, nullptr or "" when unset) names SDL's software renderer:
// then no accelerated renderer is tried at all.
bool AsksForSoftware(const char* asked);

// `asked`: SDL_RENDER_DRIVER; `renderer`: the name of the accelerated renderer SDL made (nullptr
// when none could be made); `glRenderer`: for an OpenGL renderer, its GL_RENDERER string (nullptr
// when it could not be read). A renderer the player asked for is used as it is; otherwise an
// OpenGL one counts as a GPU only when its GL_RENDERER is not a software rasteriser.
RendererChoice ChooseRenderer(const char* asked, const char* renderer, const char* glRenderer);

}  // namespace kit
