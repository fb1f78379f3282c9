// The window host's choice between an accelerated renderer and the game's own scaler.
#include <gtest/gtest.h>

#include "kit/renderer_choice.h"

namespace {

// Each case gives ChooseRenderer the SDL_RENDER_DRIVER value, whether a GPU device exists, the
// renderer SDL made and its GL_RENDERER string, then checks the verdict and that the reason
// contains the case's fragment.
TEST(RendererChoice, AGpuIsUsedAndASoftwareRasteriserIsNot) {
    struct Case {
        const char* asked;       // SDL_RENDER_DRIVER
        bool gpuDevice;          // the system has a GPU device
        const char* renderer;    // what SDL made
        const char* glRenderer;  // GL_RENDERER of an OpenGL renderer
        bool accelerated;
        const char* inWhy;
    };
    // The cases show the order: an asked "software", in any letter case, wins even over a hardware
    // GL string; any other asked name is taken as accelerated whatever draws, even a software
    // rasteriser; an empty ask counts as none; with no ask an OpenGL renderer is judged by its GL
    // string, where a null or empty string counts as not accelerated; and renderers other than
    // OpenGL count as GPU, except "software".
    const Case cases[] = {
        // No override: the GL renderer string decides.
        {nullptr, true, "opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", false, "llvmpipe"},
        {nullptr, true, "opengl", "softpipe", false, "software rasteriser"},
        {nullptr, true, "opengles2", "Mesa OffScreen / swrast", false, "software rasteriser"},
        {nullptr, true, "opengl", "Software Rasterizer", false, "software rasteriser"},
        {nullptr, true, "opengl", "GDI Generic", false, "software rasteriser"},
        {nullptr, true, "opengles2", "Google SwiftShader", false, "software rasteriser"},
        {nullptr, true, "opengl", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", true, "UHD Graphics"},
        {nullptr, true, "opengl", "NVIDIA GeForce RTX 3060/PCIe/SSE2", true, "GeForce"},
        {nullptr, true, "opengl", "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", true, "Radeon"},
        {"", true, "opengles2", "Mali-G52", true, "Mali"},
        {nullptr, true, "opengl", nullptr, false, "no GL_RENDERER"},
        {nullptr, true, "opengl", "", false, "no GL_RENDERER"},
        // Renderers that are not OpenGL run on the GPU.
        {nullptr, true, "direct3d11", nullptr, true, "direct3d11 on the GPU"},
        {nullptr, true, "metal", nullptr, true, "metal on the GPU"},
        {nullptr, true, "software", nullptr, false, "only its software renderer"},
        // Nothing accelerated could be made.
        {nullptr, true, nullptr, nullptr, false, "no accelerated renderer"},
        {"", true, "", nullptr, false, "no accelerated renderer"},
        // SDL_RENDER_DRIVER overrides, whatever draws.
        {"software", true, nullptr, nullptr, false, "asks for software"},
        {"SOFTWARE", true, "opengl", "NVIDIA GeForce RTX 3060/PCIe/SSE2", false, "asks for software"},
        {"opengl", true, "opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", true, "as SDL_RENDER_DRIVER asks"},
        {"opengles2", true, "opengles2", nullptr, true, "as SDL_RENDER_DRIVER asks"},
        {"vulkan", true, nullptr, nullptr, false, "\"vulkan\", which cannot be made"},
        // No GPU device: nothing was tried, unless the player asked for a renderer.
        {nullptr, false, nullptr, nullptr, false, "no GPU device"},
        {"", false, nullptr, nullptr, false, "no GPU device"},
        {"opengl", false, "opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", true, "as SDL_RENDER_DRIVER asks"},
        {"software", false, nullptr, nullptr, false, "asks for software"},
    };
    for (const Case& c : cases) {
        const kit::RendererChoice choice = kit::ChooseRenderer(c.asked, c.gpuDevice, c.renderer, c.glRenderer);
        // Null strings are shown as "-", because streaming a null char pointer is undefined
        // behaviour.
        const std::string label = std::string(c.asked ? c.asked : "-") + " / " + (c.renderer ? c.renderer : "-") + " / " +
                                  (c.glRenderer ? c.glRenderer : "-");
        EXPECT_EQ(choice.accelerated, c.accelerated) << label << ": " << choice.why;
        // Only a substring is checked, so the reason may carry more words than the fragment.
        EXPECT_NE(choice.why.find(c.inWhy), std::string::npos) << label << ": " << choice.why;
    }
}

// An ask other than "software" (compared without letter case; "softwarex" is another name) always
// tries acceleration, even with no GPU device; with no ask or an empty one, only a GPU device
// makes it try.
TEST(RendererChoice, AnAcceleratedRendererIsTriedWhenAskedForOrWhenAGpuIsThere) {
    struct Case {
        const char* asked;
        bool gpuDevice, tries;
    };
    const Case cases[] = {
        {nullptr, true, true},       {nullptr, false, false},    {"", true, true},
        {"", false, false},          {"software", true, false},  {"Software", true, false},
        {"opengl", false, true},     {"softwarex", false, true}, {"direct3d11", true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kit::TriesAccelerated(c.asked, c.gpuDevice), c.tries)
            << (c.asked ? c.asked : "-") << (c.gpuDevice ? " with" : " without") << " a GPU device";
}

}  // namespace
