/*
 * Decides whether the window host scales the picture with an accelerated renderer or with its own
 * scaler. TriesAccelerated is asked before any renderer is made. ChooseRenderer judges the
 * renderer that was made, testing its cases in a fixed order so that an explicit SDL_RENDER_DRIVER
 * outranks every later check, and gives a reason for the log with each answer.
 */
#include "kit/renderer_choice.h"

#include <SDL.h>

namespace kit {

namespace {

// A null text contains nothing, so an unset GL_RENDERER is simply no match; case is ignored.
bool Contains(const char* text, const char* part) { return text && SDL_strcasestr(text, part) != nullptr; }

// GL_RENDERER strings of rasterisers that run on the CPU: Mesa's llvmpipe, softpipe and swrast
// ("Software Rasterizer"), Google's SwiftShader, Windows' own GDI OpenGL and Apple's fallback.
bool SoftwareRasteriser(const char* glRenderer) {
    // Each name is matched anywhere in GL_RENDERER, ignoring case, so version words after the name
    // do not stop a match.
    static const char* const kNames[] = {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader",
                                         "gdi generic", "apple software renderer"};
    for (const char* name : kNames)
        if (Contains(glRenderer, name)) return true;
    return false;
}

bool AsksForSoftware(const char* asked) { return asked && SDL_strcasecmp(asked, "software") == 0; }

}  // namespace

bool TriesAccelerated(const char* asked, bool gpuDevice) {
    // Any non-empty value decides alone, whatever gpuDevice says: "software" turns acceleration
    // down and any other name is tried.
    if (asked && *asked) return !AsksForSoftware(asked);
    return gpuDevice;
}

RendererChoice ChooseRenderer(const char* asked, bool gpuDevice, const char* renderer, const char* glRenderer) {
    const bool wasAsked = asked && *asked;
    if (AsksForSoftware(asked)) return {false, "SDL_RENDER_DRIVER asks for software: the game scales the picture itself"};
    if (!wasAsked && !gpuDevice) return {false, "no GPU device: the game scales the picture itself"};
    if (!renderer || !*renderer) {
        return {false, wasAsked ? std::string("SDL_RENDER_DRIVER asks for \"") + asked +
                                      "\", which cannot be made here: the game scales the picture itself"
                                : "no accelerated renderer: the game scales the picture itself"};
    }
    if (wasAsked) return {true, std::string(renderer) + ", as SDL_RENDER_DRIVER asks"};
    if (SDL_strcasecmp(renderer, "software") == 0)
        return {false, "SDL offers only its software renderer: the game scales the picture itself"};
    // Only names starting with "opengl" go on to the GL_RENDERER check; any other renderer is
    // taken as running on the GPU.
    if (SDL_strncasecmp(renderer, "opengl", 6) != 0) return {true, std::string(renderer) + " on the GPU"};
    if (!glRenderer || !*glRenderer)
        return {false, std::string(renderer) + " does not say what draws (no GL_RENDERER): the game scales the picture itself"};
    if (SoftwareRasteriser(glRenderer))
        return {false, std::string(renderer) + " runs on \"" + glRenderer +
                           "\", a software rasteriser: the game scales the picture itself"};
    return {true, std::string(renderer) + " on \"" + glRenderer + "\""};
}

}  // namespace kit
