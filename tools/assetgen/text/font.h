// The game's letters: the 8 × 8 name font, the small 3 × 5 face of the button labels, and the
// styles that colour them. A glyph keeps only its face as palette characters; the dark outline
// is added when a piece of text is drawn, so that neighbouring letters share one outline.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "common/canvas.h"
#include "common/palette.h"

namespace textgen {

struct Glyph {
    int cell = -1;                  // cell of the name font image, -1 for a text-only glyph
    char ch = 0;                    // character standing for it in strings, 0 for none
    std::vector<std::string> rows;  // face pixels as palette characters, '.' empty
};

struct GlyphSet {
    int width = 0, height = 0;  // grid size of every glyph
    int advance = 0;            // pen step from one character to the next
    int visible = 0;            // columns a glyph covers with its outline (its widest face + 2)
    std::vector<Glyph> glyphs;
    std::array<int, 128> byChar{};  // index into glyphs + 1, 0 when the character has no glyph

    const Glyph* Find(char c) const;
    const Glyph* FindCell(int cell) const;
};

// Reads "<keyword> <cell> <char>" headers (keyword "glyph") or "<keyword> <char>" (keyword
// "small"), each followed by `height` rows of `width` palette characters.
bool LoadGlyphSet(const std::string& path, const assetgen::Palette& palette, const std::string& keyword,
                  int width, int height, int advance, GlyphSet& out);

// How a piece of text is coloured: each face character is replaced through `map`; `outline`
// rings the face; `shadow` (if set) falls one pixel right and down of face and outline.
struct Style {
    std::string name;
    std::array<char, 128> map{};
    char outline = '0';
    char shadow = 0;
    char Map(char c) const { return map[static_cast<unsigned char>(c) & 127]; }
};

// A face mask being built: palette characters on a transparent field ('\0' empty), with a margin
// for the outline and shadow. Text is written into it, then stamped onto a canvas.
struct Ink {
    int width = 0, height = 0;
    std::vector<char> face;
    Ink(int w, int h) : width(w), height(h), face(static_cast<size_t>(w) * h, 0) {}
    char Get(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height ? face[y * width + x] : 0; }
    void Set(int x, int y, char c) {
        if (x >= 0 && y >= 0 && x < width && y < height) face[y * width + x] = c;
    }
};

// Width in pixels of a string drawn with the set at `scale` (the pen distance, without outline).
int TextWidth(const GlyphSet& set, const std::string& text, int scale = 1);
// Width and height that the string's faces and outline actually cover.
int InkWidth(const GlyphSet& set, const std::string& text, int scale = 1);
int InkHeight(const GlyphSet& set, int scale = 1);

// Writes a string's faces into `ink` with its top-left corner at (x, y). False with a message
// naming `where` when a character has no glyph.
bool WriteText(const GlyphSet& set, const std::string& text, int x, int y, int scale, Ink& ink,
               const std::string& where);

// Outlines the ink's faces and draws outline, shadow and faces onto the canvas at (x, y).
void StampInk(const Ink& ink, const Style& style, const assetgen::Palette& palette, assetgen::Canvas& canvas,
              int x, int y);

// One font cell as a picture of the set's size, outlined in the style (for the font images).
assetgen::Canvas RenderGlyphCell(const Glyph& glyph, const GlyphSet& set, const Style& style,
                                 const assetgen::Palette& palette);

}  // namespace textgen
