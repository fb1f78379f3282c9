// The one palette of the whole game: every sprite, font and text picture uses these colours.
// assets/palette.txt maps one character to one colour; '.' is always fully transparent.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "common/canvas.h"

namespace assetgen {

struct Palette {
    std::array<Rgba, 128> colour{};    // by ASCII code
    std::array<bool, 128> defined{};

    bool Has(char c) const { return c >= 0 && defined[static_cast<unsigned char>(c)]; }
    Rgba operator[](char c) const { return Has(c) ? colour[static_cast<unsigned char>(c)] : Rgba{}; }
};

// Lines "c RRGGBB" or "c RRGGBBAA" ('#' starts a comment). False with a message on error.
bool LoadPalette(const std::string& path, Palette& out);

// A pixel grid: rows of palette characters, all the same length. Rejects unknown characters
// and ragged rows with a message naming the source and line.
bool ParseGrid(const Palette& palette, const std::vector<std::string>& rows, Canvas& out,
               const std::string& where);

}  // namespace assetgen
