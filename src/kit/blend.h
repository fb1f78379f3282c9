// The opacity blend of the kit's drawing, without a division per colour: a pixel of alpha a
// (after the draw's opacity) over one already there gives, for each of the four bytes,
// s·a / 255 + d·(255 − a) / 255, both quotients rounded down, and 255 in place of the source's
// own alpha. Exactly the pixels of that formula, bit for bit, on every pixel.
#pragma once
#include <cstdint>

namespace kit::detail {

// Pixels of alpha 255 drawn at opacity `a` (1..254): every pixel blends with the same weights.
void BlendOpaqueRow(const uint32_t* from, uint32_t* to, int count, int a);
// Pixels of any alpha drawn at opacity `opacity` (0..254): each pixel's own alpha times the
// opacity gives its weight; a pixel whose weight comes to 0 leaves the one under it.
void BlendRow(const uint32_t* from, uint32_t* to, int count, int opacity);

// Tests: false keeps the blend to its 4-pixel steps on processors that have wider ones, so that
// both are checked.
void AllowWideBlend(bool allow);

// Pixels that are either fully clear or fully opaque: each pixel of alpha other than 0 replaces
// the one under it; a clear one leaves it.
void CopyCutoutRow(const uint32_t* from, uint32_t* to, int count);

}  // namespace kit::detail
