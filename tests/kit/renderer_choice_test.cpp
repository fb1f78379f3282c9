// The window host's choice between an accelerated renderer and the game's own scaler.
#include <gtest/gtest.h>

#include "kit/renderer_choice.h"

namespace {

TEST(RendererChoice, AGpuIsUsedAndASoftwareRasteriserIsNot) {
    struct Case {
        const char* asked;       // SDL_RENDER_DRIVER
        const char* renderer;    // what SDL made
        const char* glRenderer;  // GL_RENDERER of an OpenGL renderer
        bool accelerated;
        const char* inWhy;
    };
    const Case cases[] = {
        // No override: the GL renderer string decides.
        {nullptr, "opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", false, "llvmpipe"},
        {nullptr, "opengl", "softpipe", false, "software rasteriser"},
        {nullptr, "opengles2", "Mesa OffScreen / swrast", false, "software rasteriser"},
        {nullptr, "opengl", "Software Rasterizer", false, "software rasteriser"},
        {nullptr, "opengl", "GDI Generic", false, "software rasteriser"},
        {nullptr, "opengles2", "Google SwiftShader", false, "software rasteriser"},
        {nullptr, "opengl", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", true, "UHD Graphics"},
        {nullptr, "opengl", "NVIDIA GeForce RTX 3060/PCIe/SSE2", true, "GeForce"},
        {nullptr, "opengl", "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", true, "Radeon"},
        {"", "opengles2", "Mali-G52", true, "Mali"},
        {nullptr, "opengl", nullptr, false, "no GL_RENDERER"},
        {nullptr, "opengl", "", false, "no GL_RENDERER"},
        // Renderers that are not OpenGL run on the GPU.
        {nullptr, "direct3d11", nullptr, true, "direct3d11 on the GPU"},
        {nullptr, "metal", nullptr, true, "metal on the GPU"},
        {nullptr, "software", nullptr, false, "only its software renderer"},
        // Nothing accelerated could be made.
        {nullptr, nullptr, nullptr, false, "no accelerated renderer"},
        {"", "", nullptr, false, "no accelerated renderer"},
        // SDL_RENDER_DRIVER overrides, whatever draws.
        {"software", nullptr, nullptr, false, "asks for software"},
        {"SOFTWARE", "opengl", "NVIDIA GeForce RTX 3060/PCIe/SSE2", false, "asks for software"},
        {"opengl", "opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", true, "as SDL_RENDER_DRIVER asks"},
        {"opengles2", "opengles2", nullptr, true, "as SDL_RENDER_DRIVER asks"},
        {"vulkan", nullptr, nullptr, false, "\"vulkan\", which cannot be made"},
    };
    for (const Case& c : cases) {
        const kit::RendererChoice choice = kit::ChooseRenderer(c.asked, c.renderer, c.glRenderer);
        const std::string label = std::string(c.asked ? c.asked : "-") + " / " + (c.renderer ? c.renderer : "-") + " / " +
                                  (c.glRenderer ? c.glRenderer : "-");
        EXPECT_EQ(choice.accelerated, c.accelerated) << label << ": " << choice.why;
        EXPECT_NE(choice.why.find(c.inWhy), std::string::npos) << label << ": " << choice.why;
    }
}

TEST(RendererChoice, OnlySoftwareByNameSkipsTheAcceleratedTry) {
    EXPECT_TRUE(kit::AsksForSoftware("software"));
    EXPECT_TRUE(kit::AsksForSoftware("Software"));
    EXPECT_FALSE(kit::AsksForSoftware(nullptr));
    EXPECT_FALSE(kit::AsksForSoftware(""));
    EXPECT_FALSE(kit::AsksForSoftware("opengl"));
    EXPECT_FALSE(kit::AsksForSoftware("softwarex"));
}

}  // namespace
