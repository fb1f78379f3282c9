/*
 * Loads glyph sets from text files, measures strings, and draws them in two stages. WriteText puts
 * face pixels into an Ink mask, then StampInk turns the whole mask into shadow, outline and face
 * pixels on a canvas. Because the outline ring is computed over the finished mask, neighbouring
 * letters share one outline. LoadGlyphSet builds the glyphs first, then derives visible and the
 * byChar table that Find depends on. RenderGlyphCell runs a single glyph through the same Ink and
 * StampInk path.
 */
#include "text/font.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace textgen {

const Glyph* GlyphSet::Find(char c) const {
    const auto u = static_cast<unsigned char>(c);
    // byChar holds index + 1, so 0 means no glyph. A char that is negative as signed (128 and up
    // unsigned) never matches.
    if (u >= 128 || byChar[u] == 0) return nullptr;
    return &glyphs[byChar[u] - 1];
}

const Glyph* GlyphSet::FindCell(int cell) const {
    // This is a linear scan, and the first glyph with that cell wins.
    for (const Glyph& g : glyphs)
        if (g.cell == cell) return &g;
    return nullptr;
}

namespace {

std::string Trim(const std::string& s) {
    const auto a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    const auto b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

}  // namespace

bool LoadGlyphSet(const std::string& path, const assetgen::Palette& palette, const std::string& keyword,
                  int width, int height, int advance, GlyphSet& out) {
    std::string text;
    if (!assetgen::ReadTextFile(path, text)) {
        std::fprintf(stderr, "assetgen_text: cannot read %s\n", path.c_str());
        return false;
    }
    out = GlyphSet{};
    out.width = width;
    out.height = height;
    out.advance = advance;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    Glyph* open = nullptr;
    int openLine = 0;
    auto fail = [&](int at, const std::string& why) {
        std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), at, why.c_str());
        return false;
    };
    while (std::getline(lines, line)) {
        ++number;
        // While a glyph still lacks rows, every line is taken as a row before any '#' stripping. A
        // blank line or a commented row therefore fails the width check.
        if (open && static_cast<int>(open->rows.size()) < height) {
            const std::string row = Trim(line);
            if (static_cast<int>(row.size()) != width)
                return fail(number, "glyph row is " + std::to_string(row.size()) + " wide, expected " +
                                        std::to_string(width));
            for (char c : row)
                if (!palette.Has(c)) return fail(number, std::string("unknown colour '") + c + "'");
            open->rows.push_back(row);
            continue;
        }
        if (const auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        line = Trim(line);
        if (line.empty()) continue;
        std::istringstream words(line);
        std::string word, cellText, chText;
        words >> word;
        if (word != keyword) return fail(number, "expected '" + keyword + "', found '" + word + "'");
        Glyph g;
        // Only the "glyph" keyword reads a cell number. "-" leaves cell at -1, meaning a text-only
        // glyph.
        if (keyword == "glyph") {
            words >> cellText;
            if (cellText != "-") {
                try {
                    g.cell = std::stoi(cellText);
                } catch (...) {
                    return fail(number, "bad cell '" + cellText + "'");
                }
                if (g.cell < 0 || g.cell > 63) return fail(number, "cell out of 0..63");
            }
        }
        words >> chText;
        // "none" leaves ch at 0, giving a glyph that no string can reach.
        if (chText.size() != 1 && chText != "none") return fail(number, "expected one character, found '" + chText + "'");
        if (chText.size() == 1) g.ch = chText[0];
        // Each new glyph is checked against all earlier ones. Cell -1 and ch 0 are exempt, so many
        // glyphs may share them.
        for (const Glyph& other : out.glyphs) {
            if (g.cell >= 0 && other.cell == g.cell) return fail(number, "cell " + cellText + " defined twice");
            if (g.ch && other.ch == g.ch) return fail(number, "character '" + chText + "' defined twice");
        }
        out.glyphs.push_back(g);
        // open points into the vector, but it is replaced right after the next push_back, so a
        // stale pointer is never read.
        open = &out.glyphs.back();
        openLine = number;
    }
    // A file that ends mid-glyph fails, and the message names the glyph's header line rather than
    // the last line.
    if (open && static_cast<int>(open->rows.size()) < height)
        return fail(openLine, "glyph has only " + std::to_string(open->rows.size()) + " rows");
    // visible is the furthest non-'.' column over all glyphs, plus 2. For example, a face reaching
    // column 5 gives visible 7.
    for (const Glyph& g : out.glyphs)
        for (const std::string& row : g.rows)
            for (int x = 0; x < width; ++x)
                if (row[x] != '.') out.visible = std::max(out.visible, x + 2);
    // This runs after every push_back, so the stored indices are final.
    for (size_t i = 0; i < out.glyphs.size(); ++i)
        if (out.glyphs[i].ch) out.byChar[static_cast<unsigned char>(out.glyphs[i].ch) & 127] = static_cast<int>(i) + 1;
    // This is checked last, so an empty file reports the last line number read.
    if (out.glyphs.empty()) return fail(number, "no glyphs");
    return true;
}

int TextWidth(const GlyphSet& set, const std::string& text, int scale) {
    // Worked example: 3 characters with advance 8 at scale 2 give 48, including the trailing
    // advance gap.
    return static_cast<int>(text.size()) * set.advance * scale;
}

int InkWidth(const GlyphSet& set, const std::string& text, int scale) {
    if (text.empty()) return 0;
    // Worked example: "AB" with advance 8 and visible 7 gives 1·(8 + 6) + 1 = 15 at scale 1, and
    // 2·14 + 1 = 29 at scale 2.
    return scale * (set.advance * (static_cast<int>(text.size()) - 1) + set.visible - 1) + 1;
}

// Worked example: height 8 at scale 2 gives 15.
int InkHeight(const GlyphSet& set, int scale) { return scale * (set.height - 1) + 1; }

bool WriteText(const GlyphSet& set, const std::string& text, int x, int y, int scale, Ink& ink,
               const std::string& where) {
    int pen = x;
    for (char c : text) {
        // A space needs no glyph. It only moves the pen, through the shared advance below.
        if (c != ' ') {
            const Glyph* g = set.Find(c);
            if (!g) {
                std::fprintf(stderr, "%s: no glyph for '%c' in \"%s\"\n", where.c_str(), c, text.c_str());
                return false;
            }
            for (int gy = 0; gy < set.height; ++gy)
                for (int gx = 0; gx < set.width; ++gx) {
                    const char f = g->rows[gy][gx];
                    if (f == '.') continue;
                    // Each face pixel becomes a scale × scale block. Ink::Set silently drops any
                    // pixel outside the mask.
                    for (int sy = 0; sy < scale; ++sy)
                        for (int sx = 0; sx < scale; ++sx) ink.Set(pen + gx * scale + sx, y + gy * scale + sy, f);
                }
        }
        pen += set.advance * scale;
    }
    return true;
}

void StampInk(const Ink& ink, const Style& style, const assetgen::Palette& palette, assetgen::Canvas& canvas,
              int x, int y) {
    // Ring: every empty pixel touching a face pixel, the eight neighbours counted.
    std::vector<char> ring(ink.face.size(), 0);
    // Get returns 0 outside the mask, so pixels on the border count neighbours beyond it as empty.
    for (int j = 0; j < ink.height; ++j)
        for (int i = 0; i < ink.width; ++i) {
            if (ink.Get(i, j)) continue;
            bool touch = false;
            for (int dy = -1; dy <= 1 && !touch; ++dy)
                for (int dx = -1; dx <= 1 && !touch; ++dx) touch = ink.Get(i + dx, j + dy) != 0;
            if (touch) ring[j * ink.width + i] = 1;
        }
    // solid means face or ring, and it is false outside the mask.
    auto solid = [&](int i, int j) {
        return i >= 0 && j >= 0 && i < ink.width && j < ink.height && (ink.Get(i, j) || ring[j * ink.width + i]);
    };
    // A shadow pixel is one that is not solid itself but whose up-left neighbour is, which gives
    // face plus outline moved one pixel right and down. It is drawn first, on pixels that outline
    // and face never use. An outline or shadow of 0 ("none") is skipped.
    if (style.shadow)
        for (int j = 0; j < ink.height; ++j)
            for (int i = 0; i < ink.width; ++i)
                if (!solid(i, j) && solid(i - 1, j - 1)) canvas.Blend(x + i, y + j, palette[style.shadow]);
    for (int j = 0; j < ink.height; ++j)
        for (int i = 0; i < ink.width; ++i) {
            // The outline is blended, while the face is Set through the style's map, replacing
            // what is below it.
            if (ring[j * ink.width + i] && style.outline) canvas.Blend(x + i, y + j, palette[style.outline]);
            if (const char f = ink.Get(i, j)) canvas.Set(x + i, y + j, palette[style.Map(f)]);
        }
}

assetgen::Canvas RenderGlyphCell(const Glyph& glyph, const GlyphSet& set, const Style& style,
                                 const assetgen::Palette& palette) {
    // The mask has no margin, so outline pixels appear only on empty pixels inside the cell. A
    // face touching the cell edge gets no outline past it.
    Ink ink(set.width, set.height);
    for (int gy = 0; gy < set.height; ++gy)
        for (int gx = 0; gx < set.width; ++gx)
            if (glyph.rows[gy][gx] != '.') ink.Set(gx, gy, glyph.rows[gy][gx]);
    assetgen::Canvas cell(set.width, set.height);
    StampInk(ink, style, palette, cell, 0, 0);
    return cell;
}

}  // namespace textgen
