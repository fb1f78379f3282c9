// The opacity blend gives exactly the pixels of its formula, s·a / 255 + d·(255 − a) / 255 for each
// byte, with a = alpha · opacity / 255 and 255 in place of the source's alpha: the golden pictures
// of the dimmed and faded screens were made with it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kit/blend.h"

namespace {

uint32_t Formula(uint32_t src, uint32_t dst, int opacity) {
    const uint32_t a = (src >> 24) * static_cast<uint32_t>(opacity) / 255;
    if (a == 0) return dst;
    const uint32_t keep = 255 - a, s = src | 0xFF000000u;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= (((s >> shift) & 255) * a / 255 + ((dst >> shift) & 255) * keep / 255) << shift;
    return out;
}

// Every pair of byte values, in every byte of the pixel at once (and rows of odd length, so the
// tail after the wide steps is covered too).
std::vector<uint32_t> Bytes(uint32_t alpha, bool forDestination) {
    std::vector<uint32_t> row;
    for (uint32_t v = 0; v < 256; ++v)
        for (uint32_t w = 0; w < 256; ++w) {
            const uint32_t b = forDestination ? w : v;
            const uint32_t c = forDestination ? (w * 7 + 3) & 255 : (v * 13 + 5) & 255;
            row.push_back(alpha << 24 | b << 16 | c << 8 | (forDestination ? 255 - w : v));
        }
    row.push_back(alpha << 24 | 0x123456u);
    return row;
}

TEST(Blend, OpaquePixelsAtEveryOpacityMatchTheFormulaExactly) {
    const std::vector<uint32_t> from = Bytes(255, false);
    for (const bool wide : {true, false}) {
        for (int opacity = 1; opacity <= 254; ++opacity) {
            kit::detail::AllowWideBlend(wide);
            for (const uint32_t destinationAlpha : {255u, 0u, 77u}) {
                std::vector<uint32_t> to = Bytes(destinationAlpha, true), expected = to;
                for (size_t i = 0; i < to.size(); ++i) expected[i] = Formula(from[i], expected[i], opacity);
                kit::detail::BlendOpaqueRow(from.data(), to.data(), static_cast<int>(to.size()), opacity);
                for (size_t i = 0; i < to.size(); ++i)
                    ASSERT_EQ(to[i], expected[i]) << "opacity " << opacity << (wide ? "" : " in 4-pixel steps") << ", pixel "
                                                  << i << " of " << std::hex << from[i] << " over "
                                                  << Bytes(destinationAlpha, true)[i];
            }
        }
    }
    kit::detail::AllowWideBlend(true);
}

TEST(Blend, RowsOfEveryShortLengthBlendEveryPixelAndNoMore) {
    // 0 to 19 pixels: the 8- and 4-pixel steps and the pixels after them; the pixel past the end
    // is left alone.
    for (const bool wide : {true, false}) {
        kit::detail::AllowWideBlend(wide);
        for (int count = 0; count < 20; ++count) {
            std::vector<uint32_t> from(count + 1), to(count + 1), expected(count + 1);
            for (int i = 0; i <= count; ++i) {
                from[i] = 0xFF000000u | uint32_t(0x3F1E07 * (i + 1) & 0xFFFFFF);
                to[i] = 0xFF000000u | uint32_t(0x0B0D11 * (i + 3) & 0xFFFFFF);
                expected[i] = i < count ? Formula(from[i], to[i], 100) : to[i];
            }
            kit::detail::BlendOpaqueRow(from.data(), to.data(), count, 100);
            EXPECT_EQ(to, expected) << count << " pixels" << (wide ? "" : " in 4-pixel steps");
        }
    }
    kit::detail::AllowWideBlend(true);
}

TEST(Blend, PixelsOfAnyAlphaMatchTheFormulaExactly) {
    std::vector<uint32_t> from;
    for (uint32_t alpha = 0; alpha < 256; ++alpha)
        for (uint32_t v = 0; v < 256; v += 5) from.push_back(alpha << 24 | v << 16 | (255 - v) << 8 | (v * 3 & 255));
    for (const int opacity : {0, 1, 2, 64, 127, 128, 129, 192, 200, 253, 254}) {
        for (const uint32_t under : {0xFF000000u, 0xFFFFFFFFu, 0xFF80C020u, 0x00000000u, 0x7F3F1F0Fu}) {
            std::vector<uint32_t> to(from.size(), under), expected(from.size());
            for (size_t i = 0; i < from.size(); ++i) expected[i] = Formula(from[i], under, opacity);
            kit::detail::BlendRow(from.data(), to.data(), static_cast<int>(to.size()), opacity);
            for (size_t i = 0; i < to.size(); ++i)
                ASSERT_EQ(to[i], expected[i]) << "opacity " << opacity << ", " << std::hex << from[i] << " over " << under;
        }
    }
}

}  // namespace

namespace {

TEST(Blend, ACutoutCopyReplacesExactlyThePixelsThatAreNotClear) {
    // Rows of every length up to 11 (the wide steps and the tail), clear and opaque pixels mixed,
    // and alphas between, which count as not clear.
    const uint32_t alphas[] = {0x00, 0xFF, 0x00, 0x01, 0xFF, 0x80, 0x00, 0xFF, 0xFF, 0x00, 0xFE};
    for (int count = 0; count <= 11; ++count) {
        for (int offset = 0; offset < 3; ++offset) {
            std::vector<uint32_t> from(16), to(16), expected(16);
            for (int i = 0; i < 16; ++i) {
                from[i] = alphas[(i + offset) % 11] << 24 | (uint32_t(0x102030 * (i + 1)) & 0xFFFFFF);
                to[i] = expected[i] = 0xFF000000u | (uint32_t(0x0A0B0C * (i + 7)) & 0xFFFFFF);
            }
            for (int i = 0; i < count; ++i)
                if (from[i] >> 24) expected[i] = from[i];
            kit::detail::CopyCutoutRow(from.data(), to.data(), count);
            EXPECT_EQ(to, expected) << count << " pixels from offset " << offset;
        }
    }
}

}  // namespace
