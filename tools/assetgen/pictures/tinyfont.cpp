/*
 * Stores a 3 × 5 bitmap font as a table of character and row-string pairs, and draws text by
 * blending each lit pixel onto a canvas. Both public functions go through Find, which upper-cases
 * its argument and scans the table, so lower-case letters share the upper-case glyphs. Characters
 * with no table entry are drawn as a hollow box instead of being skipped.
 */
#include "pictures/tinyfont.h"

#include <array>
#include <cctype>

namespace pictures {
namespace {

// One table entry: the character it draws and its pixels read row by row, left to right.
struct Glyph {
    char c;
    const char* rows;  // 5 rows of 3 pixels, '#' lit
};

// Row strings are 15 characters: five rows of three.
constexpr std::array<Glyph, 52> kGlyphs{{
    {'A', ".#.#.#####.##.#"},
    {'B', "##.#.###.#.###."},
    {'C', ".###..#..#...##"},
    {'D', "##.#.##.##.###."},
    {'E', "####..##.#..###"},
    {'F', "####..##.#..#.."},
    {'G', ".###..#.##.#.##"},
    {'H', "#.##.#####.##.#"},
    {'I', "###.#..#..#.###"},
    {'J', "..#..#..##.#.#."},
    {'K', "#.##.###.#.##.#"},
    {'L', "#..#..#..#..###"},
    {'M', "#.########.##.#"},
    {'N', "##.#.##.##.##.#"},
    {'O', ".#.#.##.##.#.#."},
    {'P', "##.#.###.#..#.."},
    {'Q', ".#.#.##.###..##"},
    {'R', "##.#.###.#.##.#"},
    {'S', ".###...#...###."},
    {'T', "###.#..#..#..#."},
    {'U', "#.##.##.##.####"},
    {'V', "#.##.##.##.#.#."},
    {'W', "#.##.########.#"},
    {'X', "#.##.#.#.#.##.#"},
    {'Y', "#.##.#.#..#..#."},
    {'Z', "###..#.#.#..###"},
    {'0', "####.##.##.####"},
    {'1', ".#.##..#..#.###"},
    {'2', "##...#.#.#..###"},
    {'3', "##...#.#...###."},
    {'4', "#.##.####..#..#"},
    {'5', "####..##...###."},
    {'6', ".###..####.####"},
    {'7', "###..#.#..#..#."},
    {'8', "####.#####.####"},
    {'9', "####.####..###."},
    {'_', "............###"},
    {'-', "......###......"},
    {'.', ".............#."},
    {',', "..........#.#.."},
    {':', "....#.....#...."},
    {'/', "..#..#.#.#..#.."},
    {'(', ".#.#..#..#...#."},
    {')', ".#...#..#..#.#."},
    {'!', ".#..#..#.....#."},
    {'+', "....#.###.#...."},
    {'=', "...###...###..."},
    {'\'', ".#..#.........."},
    {'?', "##...#.#.....#."},
    {' ', "..............."},
    {'>', "#...#...#.#.#.."},
    {'<', "..#.#.#...#...#"},
}};

// Linear scan over the 52 entries; the cast to unsigned char keeps std::toupper defined for
// negative char values, and nullptr means the font has no glyph.
const char* Find(char c) {
    const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const Glyph& g : kGlyphs)
        if (g.c == u) return g.rows;
    return nullptr;
}

}  // namespace

bool TinyFontHas(char c) { return Find(c) != nullptr; }

int DrawTinyText(assetgen::Canvas& canvas, int x, int y, const std::string& text, assetgen::Rgba colour) {
    for (char c : text) {
        const char* rows = Find(c);
        for (int j = 0; j < kTinyGlyphHeight; ++j)
            for (int i = 0; i < kTinyGlyphWidth; ++i) {
                // Row j, column i sits at index j * 3 + i, so j = 2, i = 1 reads the eighth
                // character; without a glyph, only the edge pixels light up, which draws a box.
                const bool lit = rows ? rows[j * 3 + i] == '#'
                                      : (j == 0 || j == kTinyGlyphHeight - 1 || i == 0 || i == 2);
                if (lit) canvas.Blend(x + i, y + j, colour);
            }
        // The advance is one wider than a glyph, leaving a blank column between letters; "AB"
        // started at x = 10 returns 18, and empty text returns x unchanged.
        x += kTinyAdvance;
    }
    return x;
}

}  // namespace pictures
