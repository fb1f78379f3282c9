/*
 * Runs picture scripts line by line. Each command defines a style, starts a picture, picks a cell,
 * or draws into the current cell. RunScriptFile loads every line into a Runner, strips comments
 * outside quotes, and hands each non-blank line to Command, which dispatches on the first word.
 * Runner carries the current picture and cell origin from line to line, and all coordinates of
 * drawing commands are relative to that origin. Any problem is thrown as Error carrying file:line,
 * and RunScriptFile prints it and returns false. Styles and pictures live in the shared Script, so
 * later files see those of earlier ones.
 */
#include "text/pictures.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace textgen {

namespace {

using assetgen::Canvas;
using assetgen::Rgba;

// 4 × 4 ordered dither thresholds (0..15) for the gradients of the backgrounds.
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// This type is thrown only by Runner::Fail, so the catch in RunScriptFile handles script errors
// and nothing else.
struct Error {
    std::string message;
};

// line is the 1-based number of the last line consumed, and next is the index of the first unread
// one. Art advances both as it pulls extra lines.
struct Runner {
    Script& script;
    std::string file;
    int line = 0;
    std::vector<std::string> lines;
    size_t next = 0;
    // This stores an index rather than a reference, because StartPicture's push_back may
    // reallocate script.pictures.
    int current = -1;  // index of the picture being drawn
    int originX = 0, originY = 0;  // top-left of the current cell

    [[noreturn]] void Fail(const std::string& why) const {
        throw Error{file + ":" + std::to_string(line) + ": " + why};
    }

    const assetgen::Palette& Pal() const { return *script.palette; }

    // Every drawing command goes through this, so drawing before any picture line fails.
    Picture& Pic() {
        if (current < 0) Fail("no picture started");
        return script.pictures[current];
    }

    int Int(std::istringstream& in, const char* what) {
        std::string w;
        if (!(in >> w)) Fail(std::string("missing ") + what);
        try {
            size_t used = 0;
            // The whole word must be an integer. For example, "12px" stops with used = 2 of 4 and
            // is rejected. stoi's own out-of-range or invalid throws land in the same catch.
            const int v = std::stoi(w, &used);
            if (used != w.size()) throw 0;
            return v;
        } catch (...) {
            Fail(std::string("bad ") + what + " '" + w + "'");
        }
    }

    char Colour(std::istringstream& in, const char* what) {
        std::string w;
        if (!(in >> w) || w.size() != 1) Fail(std::string("expected one colour character for ") + what);
        if (!Pal().Has(w[0])) Fail(std::string("unknown colour '") + w + "'");
        return w[0];
    }

    const Style& StyleArg(std::istringstream& in) {
        std::string w;
        if (!(in >> w)) Fail("missing style");
        const auto it = script.styles.find(w);
        if (it == script.styles.end()) Fail("unknown style '" + w + "'");
        return it->second;
    }

    // Quoted reads the rest of the line. The first and last quotes delimit the string, so inner
    // quotes are kept: "a"b" yields a"b. Text before the first quote is ignored, but anything
    // other than blanks after the last quote fails.
    std::string Quoted(std::istringstream& in) {
        std::string rest;
        std::getline(in, rest);
        const auto a = rest.find('"');
        const auto b = rest.rfind('"');
        if (a == std::string::npos || b == a) Fail("expected a \"quoted\" string");
        if (rest.find_first_not_of(" \t\r", b + 1) != std::string::npos) Fail("text after the string");
        return rest.substr(a + 1, b - a - 1);
    }

    // Commands call this after their last argument, so stray trailing words are errors.
    void End(std::istringstream& in) {
        std::string w;
        if (in >> w) Fail("unexpected '" + w + "'");
    }

    // Draws a string whose pen box is (x, y, width, height) inside the current cell.
    void Text(const GlyphSet& set, const std::string& s, int x, int y, int scale, const Style& style) {
        Picture& p = Pic();
        const int w = TextWidth(set, s, scale), h = set.height * scale;
        // The bounds use the ink extents, not the pen box. For example, "AB" at x = 0 in a 16-wide
        // cell passes with InkWidth 15, although TextWidth is 16.
        if (x < 0 || y < 0 || x + InkWidth(set, s, scale) > p.cellWidth || y + InkHeight(set, scale) > p.cellHeight)
            Fail("\"" + s + "\" (" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(w) + " × " +
                 std::to_string(h) + ") runs out of its " + std::to_string(p.cellWidth) + " × " +
                 std::to_string(p.cellHeight) + " cell");
        // The mask has a one-pixel margin for the outline. The text is written at (1, 1) and
        // stamped at (x - 1, y - 1), so the face lands exactly at (x, y) in the cell.
        Ink ink(w + 2, h + 2);
        if (!WriteText(set, s, 1, 1, scale, ink, file + ":" + std::to_string(line))) Fail("text not drawn");
        StampInk(ink, style, Pal(), p.canvas, originX + x - 1, originY + y - 1);
    }

    void StartPicture(std::istringstream& in) {
        std::string path;
        if (!(in >> path)) Fail("missing path");
        if (path.rfind("graph/", 0) != 0 || path.size() < 5 || path.substr(path.size() - 4) != ".png")
            Fail("picture path must be graph/....png");
        // Paths are compared across every picture of the Script, including those from earlier
        // files.
        for (const auto& other : script.pictures)
            if (other.path == path) Fail(path + " made twice");
        const int w = Int(in, "width"), h = Int(in, "height");
        if (w <= 0 || h <= 0 || w > 4096 || h > 4096) Fail("bad picture size");
        int cw = w, ch = h;
        std::string word;
        // Without "cells", the whole picture is one cell.
        if (in >> word) {
            if (word != "cells") Fail("expected 'cells'");
            cw = Int(in, "cell width");
            ch = Int(in, "cell height");
            if (cw <= 0 || ch <= 0 || w % cw != 0 || h % ch != 0) Fail("cells do not divide the picture");
        }
        End(in);
        // The new picture becomes current, and the origin goes back to its first cell.
        script.pictures.push_back({path, Canvas(w, h), cw, ch});
        current = static_cast<int>(script.pictures.size()) - 1;
        originX = originY = 0;
    }

    void DefineStyle(std::istringstream& in) {
        Style s;
        if (!(in >> s.name)) Fail("missing style name");
        // Every colour starts as an identity mapping, so unmapped face colours draw as themselves.
        for (int c = 0; c < 128; ++c) s.map[c] = static_cast<char>(c);
        std::string kv;
        while (in >> kv) {
            const auto eq = kv.find('=');
            if (eq == std::string::npos) Fail("expected key=value, found '" + kv + "'");
            const std::string key = kv.substr(0, eq), value = kv.substr(eq + 1);
            auto colour = [&](const std::string& v) {
                // '.' is refused even when the palette defines it.
                if (v.size() != 1 || !Pal().Has(v[0]) || v[0] == '.') Fail("bad colour '" + v + "'");
                return v[0];
            };
            if (key == "outline") {
                // "none" stores 0, which StampInk treats as no outline or no shadow.
                s.outline = value == "none" ? 0 : colour(value);
            } else if (key == "shadow") {
                s.shadow = value == "none" ? 0 : colour(value);
            } else if (key == "map") {
                // pairs "ab" separated by commas: face colour a is drawn as b
                std::istringstream pairs(value);
                std::string pair;
                while (std::getline(pairs, pair, ',')) {
                    // Each pair must be exactly three characters, x>y. A later pair for the same x
                    // overrides an earlier one.
                    if (pair.size() != 3 || pair[1] != '>') Fail("bad map pair '" + pair + "' (want a>b)");
                    s.map[static_cast<unsigned char>(colour(pair.substr(0, 1)))] = colour(pair.substr(2, 1));
                }
            } else {
                Fail("unknown style key '" + key + "'");
            }
        }
        // Reusing a name replaces the earlier style for every later command.
        script.styles[s.name] = s;
    }

    void Cell(std::istringstream& in) {
        Picture& p = Pic();
        const int n = Int(in, "cell");
        // Cells are numbered row by row. For example, a 32 × 16 picture with 8 × 8 cells has 4
        // columns and 8 cells, and cell 5 starts at (8, 8).
        const int cols = p.canvas.width / p.cellWidth, count = cols * (p.canvas.height / p.cellHeight);
        if (n < 0 || n >= count) Fail("cell " + std::to_string(n) + " outside 0.." + std::to_string(count - 1));
        End(in);
        originX = n % cols * p.cellWidth;
        originY = n / cols * p.cellHeight;
    }

    void Fill(int x, int y, int w, int h, char c) {
        // Width or height of 0 or less draws nothing.
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) Pic().canvas.Blend(originX + i, originY + j, Pal()[c]);
    }

    void Box(std::istringstream& in) {
        const int x = Int(in, "x"), y = Int(in, "y"), w = Int(in, "width"), h = Int(in, "height");
        const char fill = Colour(in, "fill"), edge = Colour(in, "edge");
        End(in);
        // Because the box is at least 3 × 3, interior and edges are each at least one pixel. The
        // corners are never painted, which leaves them cut.
        if (w < 3 || h < 3) Fail("box too small");
        Fill(x + 1, y + 1, w - 2, h - 2, fill);
        Fill(x + 1, y, w - 2, 1, edge);
        Fill(x + 1, y + h - 1, w - 2, 1, edge);
        Fill(x, y + 1, 1, h - 2, edge);
        Fill(x + w - 1, y + 1, 1, h - 2, edge);
    }

    void Art(std::istringstream& in) {
        const int x = Int(in, "x"), y = Int(in, "y");
        End(in);
        std::vector<std::string> rows;
        // The art rows are raw lines, read without '#' stripping. line advances with them so later
        // errors point at the right place.
        const int start = line;
        while (true) {
            if (next >= lines.size()) Fail("art from line " + std::to_string(start) + " has no 'end'");
            std::string row = lines[next++];
            ++line;
            if (const auto a = row.find_first_not_of(" \t\r"); a != std::string::npos) row = row.substr(a);
            if (const auto b = row.find_last_not_of(" \t\r"); b != std::string::npos) row.resize(b + 1);
            if (row == "end") break;
            rows.push_back(row);
        }
        Canvas art;
        if (!assetgen::ParseGrid(Pal(), rows, art, file + ":" + std::to_string(start))) Fail("bad art grid");
        for (int j = 0; j < art.height; ++j)
            for (int i = 0; i < art.width; ++i) Pic().canvas.Blend(originX + x + i, originY + y + j, art.Get(i, j));
    }

    // Cell i of the picture shows i lit segments out of `count`: volume bars, name length.
    void Levels(std::istringstream& in) {
        const Style& on = StyleArg(in);
        const Style& off = StyleArg(in);
        const int count = Int(in, "count"), segW = Int(in, "segment width"), segH = Int(in, "segment height"),
                  pitch = Int(in, "pitch"), x = Int(in, "x"), y = Int(in, "y");
        End(in);
        Picture& p = Pic();
        const int cols = p.canvas.width / p.cellWidth, cells = cols * (p.canvas.height / p.cellHeight);
        // The segments need a one-pixel margin on every side for their outline.
        if (x < 1 || y < 1 || x + (count - 1) * pitch + segW + 1 > p.cellWidth || y + segH + 1 > p.cellHeight)
            Fail("segments run out of the cell");
        // Cell c lights its first c segments. For example, with 4 cells and count 3, cell 0 is all
        // off and cell 3 is all on.
        for (int c = 0; c < cells; ++c) {
            const int ox = c % cols * p.cellWidth, oy = c / cols * p.cellHeight;
            for (int s = 0; s < count; ++s) {
                Ink ink(segW + 2, segH + 2);
                for (int j = 0; j < segH; ++j)
                    for (int i = 0; i < segW; ++i) ink.Set(1 + i, 1 + j, j == segH - 1 && segH > 2 ? '6' : '7');
                StampInk(ink, s < c ? on : off, Pal(), p.canvas, ox + x + s * pitch - 1, oy + y - 1);
            }
        }
    }

    void FontSheet(std::istringstream& in, bool numbers) {
        const Style& style = StyleArg(in);
        End(in);
        Picture& p = Pic();
        const GlyphSet& set = script.fonts->name;
        // RenderGlyphCell returns a canvas of the font's size, so the cells must match it exactly
        // for Paste to fill them.
        if (p.cellWidth != set.width || p.cellHeight != set.height) Fail("font sheet cells must match the font");
        const int cols = p.canvas.width / p.cellWidth;
        auto put = [&](const Glyph* g, int cell) {
            if (!g) return;
            p.canvas.Paste(RenderGlyphCell(*g, set, style, Pal()), cell % cols * set.width, cell / cols * set.height);
        };
        // numbersheet puts digit d in cell d. fontsheet uses each glyph's own cell and skips
        // text-only glyphs (cell -1).
        if (numbers) {
            for (int d = 0; d <= 9; ++d) {
                const Glyph* g = set.Find(static_cast<char>('0' + d));
                if (!g) Fail("the name font has no digit " + std::to_string(d));
                put(g, d);
            }
        } else {
            for (const Glyph& g : set.glyphs)
                if (g.cell >= 0) put(&g, g.cell);
        }
    }

    void Gradient(std::istringstream& in) {
        std::vector<char> colours;
        std::string w;
        while (in >> w) {
            if (w.size() != 1 || !Pal().Has(w[0])) Fail("bad colour '" + w + "'");
            colours.push_back(w[0]);
        }
        if (colours.size() < 2) Fail("a gradient needs two colours");
        Canvas& c = Pic().canvas;
        const int steps = static_cast<int>(colours.size()) - 1;
        for (int y = 0; y < c.height; ++y) {
            // The gradient covers the whole canvas, not the current cell, and overwrites it with
            // Set. t is the row's position in sixteenths of a colour step. For example, with
            // height 33 and two colours, row 16 gives t = 8, so frac = 8 and half the Bayer
            // thresholds pick the second colour. The last row gives k = 0 and frac = 16, which is
            // solid second colour.
            const int t = c.height > 1 ? y * steps * 16 / (c.height - 1) : 0;
            const int k = std::min(t / 16, steps - 1), frac = t - k * 16;
            for (int x = 0; x < c.width; ++x)
                c.Set(x, y, Pal()[kBayer[y & 3][x & 3] < frac ? colours[k + 1] : colours[k]]);
        }
    }

    // A fixed-seed scatter of single pixels (stars, dust).
    void Stars(std::istringstream& in) {
        // A negative seed wraps to a large unsigned value. Each seed always gives the same
        // pattern.
        uint32_t seed = static_cast<uint32_t>(Int(in, "seed"));
        const int count = Int(in, "count"), x = Int(in, "x"), y = Int(in, "y"), w = Int(in, "width"),
                  h = Int(in, "height");
        std::vector<char> colours;
        std::string word;
        while (in >> word) {
            if (word.size() != 1 || !Pal().Has(word[0])) Fail("bad colour '" + word + "'");
            colours.push_back(word[0]);
        }
        if (colours.empty() || w <= 0 || h <= 0) Fail("stars need an area and colours");
        auto next = [&] {
            // This lambda shadows the member next. It drops the low 8 bits of each step, and each
            // star uses three draws: x, y, then colour.
            seed = seed * 1664525u + 1013904223u;
            return seed >> 8;
        };
        for (int i = 0; i < count; ++i) {
            const int sx = static_cast<int>(next() % static_cast<uint32_t>(w));
            const int sy = static_cast<int>(next() % static_cast<uint32_t>(h));
            const char c = colours[next() % colours.size()];
            Pic().canvas.Blend(originX + x + sx, originY + y + sy, Pal()[c]);
        }
    }

    void Disc(std::istringstream& in) {
        const int cx = Int(in, "x"), cy = Int(in, "y"), r = Int(in, "radius");
        const char c = Colour(in, "colour");
        End(in);
        for (int j = -r; j <= r; ++j)
            for (int i = -r; i <= r; ++i)
                if (i * i + j * j <= r * r + r) Pic().canvas.Blend(originX + cx + i, originY + cy + j, Pal()[c]);
    }

    void Triangle(std::istringstream& in) {
        int xs[3], ys[3];
        for (int k = 0; k < 3; ++k) {
            xs[k] = Int(in, "x");
            ys[k] = Int(in, "y");
        }
        const char c = Colour(in, "colour");
        End(in);
        const int minX = std::min({xs[0], xs[1], xs[2]}), maxX = std::max({xs[0], xs[1], xs[2]});
        const int minY = std::min({ys[0], ys[1], ys[2]}), maxY = std::max({ys[0], ys[1], ys[2]});
        auto edge = [](int ax, int ay, int bx, int by, int px, int py) {
            // The sign of this cross product tells which side of a→b the point p lies on.
            return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
        };
        const int area = edge(xs[0], ys[0], xs[1], ys[1], xs[2], ys[2]);
        if (area == 0) Fail("flat triangle");
        for (int y = minY; y <= maxY; ++y)
            for (int x = minX; x <= maxX; ++x) {
                int e0 = edge(xs[0], ys[0], xs[1], ys[1], x, y), e1 = edge(xs[1], ys[1], xs[2], ys[2], x, y),
                    e2 = edge(xs[2], ys[2], xs[0], ys[0], x, y);
                // Flipping the signs for the other winding makes "all three edges ≥ 0" mean
                // inside. Pixels exactly on an edge are filled.
                if (area < 0) e0 = -e0, e1 = -e1, e2 = -e2;
                if (e0 >= 0 && e1 >= 0 && e2 >= 0) Pic().canvas.Blend(originX + x, originY + y, Pal()[c]);
            }
    }

    void Command(const std::string& text) {
        std::istringstream in(text);
        std::string cmd;
        in >> cmd;
        const Fonts& f = *script.fonts;
        if (cmd == "style") return DefineStyle(in);
        if (cmd == "picture") return StartPicture(in);
        if (cmd == "cell") return Cell(in);
        if (cmd == "text" || cmd == "right" || cmd == "small" || cmd == "narrow") {
            const int x = Int(in, "x"), y = Int(in, "y");
            const Style& st = StyleArg(in);
            const std::string s = Quoted(in);
            const GlyphSet& set = cmd == "small" ? f.small : cmd == "narrow" ? f.narrow : f.name;
            // For "right", x is the right end of the pen box, so the trailing advance gap sits
            // before x.
            return Text(set, s, cmd == "right" ? x - TextWidth(set, s) : x, y, 1, st);
        }
        if (cmd == "center" || cmd == "smallcenter") {
            const int y = Int(in, "y");
            const Style& st = StyleArg(in);
            const std::string s = Quoted(in);
            const GlyphSet& set = cmd == "smallcenter" ? f.small : f.name;
            // For example, a 64-wide cell with InkWidth 15 gives x = 24; odd leftovers round down.
            return Text(set, s, (Pic().cellWidth - InkWidth(set, s)) / 2, y, 1, st);
        }
        if (cmd == "big" || cmd == "bigcenter") {
            const int x = cmd == "big" ? Int(in, "x") : 0;
            const int y = Int(in, "y"), scale = Int(in, "scale");
            if (scale < 1 || scale > 8) Fail("bad scale");
            const Style& st = StyleArg(in);
            // "narrow" before the string sets the letters one (scaled) pixel closer.
            const auto mark = in.tellg();
            std::string word;
            // This peeks at one word. If it is not "narrow", the stream is rewound so Quoted sees
            // the string.
            const bool narrow = (in >> word) && word == "narrow";
            if (!narrow) in.seekg(mark);
            const GlyphSet& set = narrow ? f.narrow : f.name;
            const std::string s = Quoted(in);
            // For bigcenter, x is never read and the string is centred on its scaled ink width.
            return Text(set, s, cmd == "big" ? x : (Pic().cellWidth - InkWidth(set, s, scale)) / 2, y, scale, st);
        }
        if (cmd == "fill" || cmd == "rect") {
            const int x = Int(in, "x"), y = Int(in, "y"), w = Int(in, "width"), h = Int(in, "height");
            const char c = Colour(in, "colour");
            End(in);
            return Fill(x, y, w, h, c);
        }
        if (cmd == "frame") {
            const int x = Int(in, "x"), y = Int(in, "y"), w = Int(in, "width"), h = Int(in, "height");
            const char c = Colour(in, "colour");
            End(in);
            // The top and bottom rows span the full width, and the sides fill only the h - 2 rows
            // between them.
            Fill(x, y, w, 1, c);
            Fill(x, y + h - 1, w, 1, c);
            Fill(x, y + 1, 1, h - 2, c);
            Fill(x + w - 1, y + 1, 1, h - 2, c);
            return;
        }
        if (cmd == "box") return Box(in);
        if (cmd == "art") return Art(in);
        if (cmd == "levels") return Levels(in);
        if (cmd == "fontsheet") return FontSheet(in, false);
        if (cmd == "numbersheet") return FontSheet(in, true);
        if (cmd == "gradient") return Gradient(in);
        if (cmd == "stars") return Stars(in);
        if (cmd == "disc") return Disc(in);
        if (cmd == "tri") return Triangle(in);
        Fail("unknown command '" + cmd + "'");
    }
};

}  // namespace

bool RunScriptFile(const std::string& path, Script& script) {
    std::string text;
    if (!assetgen::ReadTextFile(path, text)) {
        std::fprintf(stderr, "assetgen_text: cannot read %s\n", path.c_str());
        return false;
    }
    Runner r{script, path, 0, {}, 0, -1, 0, 0};
    std::istringstream all(text);
    // All lines are loaded up front so that Art can pull the lines that follow its command.
    for (std::string l; std::getline(all, l);) r.lines.push_back(l);
    try {
        while (r.next < r.lines.size()) {
            std::string l = r.lines[r.next++];
            // next has already moved past l, so it equals l's 1-based line number.
            r.line = static_cast<int>(r.next);
            // '#' starts a comment outside quoted strings.
            bool quoted = false;
            for (size_t i = 0; i < l.size(); ++i) {
                // Each '"' toggles quoting, so a '#' inside a string stays part of the text.
                if (l[i] == '"') quoted = !quoted;
                if (l[i] == '#' && !quoted) {
                    l.resize(i);
                    break;
                }
            }
            if (l.find_first_not_of(" \t\r") == std::string::npos) continue;
            r.Command(l);
        }
    } catch (const Error& e) {
        std::fprintf(stderr, "%s\n", e.message.c_str());
        return false;
    }
    return true;
}

}  // namespace textgen
