// A tiny 3 × 5 pixel font for labels on the contact sheet and the editor's help bar.
#pragma once
#include <string>

#include "common/canvas.h"

namespace pictures {

constexpr int kTinyGlyphWidth = 3;
constexpr int kTinyGlyphHeight = 5;
constexpr int kTinyAdvance = 4;

// Draws text with its top-left corner at (x, y); letters are shown upper-case, characters the
// font lacks are drawn as a small box. Returns the x after the last glyph.
int DrawTinyText(assetgen::Canvas& canvas, int x, int y, const std::string& text, assetgen::Rgba colour);

// True when the font has a glyph for c (after upper-casing).
bool TinyFontHas(char c);

}  // namespace pictures
