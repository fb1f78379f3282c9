/*
 * Compares a frame's off-screen picture with a stored 320×240 PNG, or rewrites that PNG when
 * HOROTAMU_UPDATE_GOLDEN is set. The frame is read back as ARGB words, and LoadPng converts the
 * PNG to the same format. The two are then compared word for word, and the number of differing
 * pixels is reported.
 */
#include "golden.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "frame/game.h"
#include "kit/headless/headless.h"

namespace {

std::vector<uint32_t> LoadPng(const std::string& path) {
    std::vector<uint32_t> pixels;
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) return pixels;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    // Any other size yields an empty vector, which ExpectGolden reports as an unreadable file.
    // Rows are copied one at a time because the pitch may exceed 320 × 4 bytes.
    if (s && s->w == 320 && s->h == 240) {
        for (int y = 0; y < 240; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
            pixels.insert(pixels.end(), row, row + 320);
        }
    }
    SDL_FreeSurface(s);
    return pixels;
}

}  // namespace

void ExpectGolden(const Game& g, const std::string& folder, const std::string& name) {
    const std::string golden = (std::filesystem::path(folder) / (name + ".png")).string();
    if (std::getenv("HOROTAMU_UPDATE_GOLDEN")) {
        EXPECT_TRUE(kit::headless::SavePicture(g.frame.offscreen, golden)) << golden;
        return;
    }
    std::vector<uint32_t> actual(320 * 240);
    ASSERT_TRUE(kit::headless::ReadPicture(g.frame.offscreen, actual.data(), 320, 240));
    // Alpha is forced opaque so that only colour counts in the comparison.
    for (uint32_t& p : actual) p |= 0xFF000000u;
    const std::vector<uint32_t> expected = LoadPng(golden);
    ASSERT_EQ(expected.size(), actual.size()) << "cannot read " << golden;
    int differing = 0;
    for (size_t i = 0; i < actual.size(); ++i) differing += expected[i] != actual[i];
    if (differing) kit::headless::SavePicture(g.frame.offscreen, name + "_actual.png");
    EXPECT_EQ(differing, 0) << differing << " pixels differ from " << golden << "; the frame is in " << name
                            << "_actual.png";
}
