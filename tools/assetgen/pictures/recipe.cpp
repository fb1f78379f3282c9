/*
 * Builds pictures from recipe text in two passes over the lines of every file. CollectSprites
 * first gathers each named grid and macro block, so any file may use those of any other; Run then
 * walks the lines again, opening a picture at each 'picture' line and sending drawing steps to
 * Step, which paints a scratch canvas that Run's flush copies into the chosen cells. Step expands
 * 'do' by substituting arguments into the macro's lines and calling itself. Errors travel as
 * Error, gain a file and line in Run, and end in BuildPictures as a message and false.
 */
#include "pictures/recipe.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <map>
#include <sstream>
#include <stdexcept>

#include "pictures/tinyfont.h"

namespace pictures {
namespace {

using assetgen::Canvas;
using assetgen::Palette;
using assetgen::Rgba;

// One raw line of a recipe file; the lines of all files are concatenated, each keeping its file
// name and 1-based number for messages.
struct SourceLine {
    std::string file;
    int number = 0;
    std::string text;
};

// Rows stay as text; w and h come from the ParseGrid check in CollectSprites, and At does no
// bounds check, so callers stay within them.
struct Grid {
    int w = 0, h = 0;
    std::vector<std::string> rows;
    char At(int x, int y) const { return rows[y][x]; }
};

// The one exception type that Run and BuildPictures catch.
struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A 4×4 ordered-dither table holding 0..15 once each, so "Bayer(x, y) < level" picks exactly level
// of every 16 pixels in an aligned 4×4 block.
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
// The double modulo keeps negative coordinates in range: x = -1 maps to column 3.
int Bayer(int x, int y) { return kBayer[((y % 4) + 4) % 4][((x % 4) + 4) % 4]; }

// A small fixed-seed generator for textures and scattered sparks.
struct Rng {
    uint32_t s;
    // The seed is scrambled so nearby seeds start far apart; a zero state would stay zero under
    // the xorshift steps, so it becomes 1.
    explicit Rng(uint32_t seed) : s(seed * 2654435761u + 0x9e3779b9u) {
        if (s == 0) s = 1;
    }
    uint32_t Next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    // The top 24 bits over 2^24 give a value in [0, 1).
    double Unit() { return (Next() >> 8) / 16777216.0; }
};

// Spaces and tabs go from both ends, a carriage return only from the end, which handles CRLF
// files.
std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
    return s.substr(a, b - a);
}

std::vector<std::string> Split(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

// Options of a pasted sprite or cell: a colour map, then a rotation and flips.
struct PasteOptions {
    std::map<char, char> map;
    int quarterTurns = 0;  // clockwise
    bool flipX = false, flipY = false;
    // The fade test compares against the transformed position, so the pattern stays fixed to the
    // pasted sprite.
    int fade = 0;  // 0..16: share of pixels left out in an ordered pattern
};

class Builder {
public:
    // Both references must outlive the builder; out_ grows as pictures are made.
    Builder(const Palette& palette, std::vector<Picture>& out) : palette_(palette), out_(out) {}

    void CollectSprites(const std::vector<SourceLine>& lines);
    void Run(const std::vector<SourceLine>& lines);

private:
    // --- helpers -------------------------------------------------------------------------
    char Colour(const std::string& token) const {
        // Any single defined character is a colour, '.' included.
        if (token.size() != 1 || !palette_.Has(token[0])) throw Error("unknown colour '" + token + "'");
        return token[0];
    }
    static double Num(const std::string& token) {
        char* end = nullptr;
        const double v = std::strtod(token.c_str(), &end);
        // The whole token must parse: "3x" and the empty string are refused.
        if (token.empty() || *end != '\0') throw Error("expected a number, got '" + token + "'");
        return v;
    }
    // Rounds to nearest, halves away from zero: "2.5" gives 3 and "-2.5" gives -3.
    static int Int(const std::string& token) { return static_cast<int>(std::lround(Num(token))); }

    // '.' erases to transparent, an opaque colour overwrites and a translucent one blends with
    // what is there.
    void Plot(Canvas& c, int x, int y, char col) const {
        if (!c.Inside(x, y)) return;
        if (col == '.') {
            c.Set(x, y, Rgba{});
            return;
        }
        const Rgba v = palette_[col];
        if (v.a == 255)
            c.Set(x, y, v);
        else
            c.Blend(x, y, v);
    }
    // Takes an already resolved colour, as read from another picture; fully transparent pixels are
    // skipped.
    void PutRgba(Canvas& c, int x, int y, Rgba v) const {
        if (v.a == 0 || !c.Inside(x, y)) return;
        if (v.a == 255)
            c.Set(x, y, v);
        else
            c.Blend(x, y, v);
    }

    const Grid& SpriteNamed(const std::string& name) const {
        auto it = sprites_.find(name);
        if (it == sprites_.end()) throw Error("unknown sprite '" + name + "'");
        return it->second;
    }
    // A linear search over pictures already made, so 'use' only finds pictures declared earlier in
    // file order.
    const Picture& PictureNamed(const std::string& name) const {
        for (const Picture& p : out_)
            if (p.name == name) return p;
        throw Error("unknown picture '" + name + "' (pictures must be made before they are used)");
    }

    // Parses trailing options starting at index i.
    PasteOptions Options(const std::vector<std::string>& a, size_t i) const {
        PasteOptions o;
        for (; i < a.size(); ++i) {
            const std::string& t = a[i];
            if (t == "_") continue;  // no option: lets a macro argument stand empty
            if (t == "r90") o.quarterTurns = 1;
            else if (t == "r180") o.quarterTurns = 2;
            else if (t == "r270") o.quarterTurns = 3;
            else if (t == "fx") o.flipX = true;
            else if (t == "fy") o.flipY = true;
            else if (t.rfind("fade=", 0) == 0) o.fade = std::clamp(Int(t.substr(5)), 0, 16);
            else if (t.rfind("map=", 0) == 0) {
                std::string pairs = t.substr(4);
                std::stringstream ss(pairs);
                std::string p;
                while (std::getline(ss, p, ',')) {
                    if (p.size() != 2) throw Error("bad colour pair '" + p + "' in " + t);
                    Colour(std::string(1, p[0]));
                    Colour(std::string(1, p[1]));
                    o.map[p[0]] = p[1];
                }
            } else
                throw Error("unknown option '" + t + "'");
        }
        return o;
    }

    // Turns a source of size w × h into the destination position after flips and rotation.
    static void Transform(const PasteOptions& o, int w, int h, int x, int y, int& ox, int& oy) {
        if (o.flipX) x = w - 1 - x;
        if (o.flipY) y = h - 1 - y;
        switch (o.quarterTurns) {
            case 1: ox = h - 1 - y; oy = x; break;
            case 2: ox = w - 1 - x; oy = h - 1 - y; break;
            case 3: ox = y; oy = w - 1 - x; break;
            default: ox = x; oy = y; break;
        }
    }

    void PasteGrid(Canvas& c, const Grid& g, int px, int py, const PasteOptions& o, int scale = 1) const {
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x) {
                char ch = g.At(x, y);
                // The map runs before the '.' test, so mapping a colour to '.' leaves those pixels
                // out, while mapping '.' to a colour paints the transparent ones.
                if (auto it = o.map.find(ch); it != o.map.end()) ch = it->second;
                if (ch == '.') continue;
                int tx, ty;
                Transform(o, g.w, g.h, x, y, tx, ty);
                if (o.fade && Bayer(tx, ty) < o.fade) continue;
                // Each source pixel becomes a scale × scale block.
                for (int j = 0; j < scale; ++j)
                    for (int i = 0; i < scale; ++i) Plot(c, px + tx * scale + i, py + ty * scale + j, ch);
            }
    }

    void PasteCanvas(Canvas& c, const Canvas& src, int px, int py, const PasteOptions& o) const {
        for (int y = 0; y < src.height; ++y)
            for (int x = 0; x < src.width; ++x) {
                Rgba v = src.Get(x, y);
                if (v.a == 0) continue;
                // Colours are matched as exact RGBA against the palette; pairs are tried in the
                // map's key order and the first match wins.
                for (const auto& [from, to] : o.map)
                    if (v == palette_[from]) {
                        v = palette_[to];
                        break;
                    }
                int tx, ty;
                Transform(o, src.width, src.height, x, y, tx, ty);
                if (o.fade && Bayer(tx, ty) < o.fade) continue;
                PutRgba(c, px + tx, py + ty, v);
            }
    }

    static bool InDisc(double x, double y, double cx, double cy, double rx, double ry) {
        // Tests the pixel centre, hence the half-pixel offset, against an axis-aligned ellipse.
        const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
        return dx * dx + dy * dy <= 1.0;
    }

    // Bresenham's line, with both end points drawn.
    void DrawLine(Canvas& c, int x0, int y0, int x1, int y1, char col) const {
        int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
        int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
        int err = dx + dy;
        for (;;) {
            Plot(c, x0, y0, col);
            if (x0 == x1 && y0 == y1) break;
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }

    // A ray from radius r0 to r1 at deg degrees clockwise from straight up.
    void Ray(Canvas& c, double cx, double cy, double r0, double r1, double deg, char col) const {
        // Angles run clockwise from up because y grows downwards: 90 degrees gives the direction
        // (1, 0), to the right.
        const double a = deg * std::numbers::pi / 180.0, sx = std::sin(a), sy = -std::cos(a);
        DrawLine(c, static_cast<int>(std::floor(cx + sx * r0)), static_cast<int>(std::floor(cy + sy * r0)),
             static_cast<int>(std::floor(cx + sx * r1)), static_cast<int>(std::floor(cy + sy * r1)), col);
    }

    void Outline(Canvas& c, char col, bool diagonal) const {
        // Neighbours are read from this copy, so outline pixels drawn in this pass do not spread
        // further.
        const Canvas src = c;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                if (src.Get(x, y).a != 0) continue;
                bool near = false;
                for (int j = -1; j <= 1 && !near; ++j)
                    for (int i = -1; i <= 1 && !near; ++i) {
                        if (i == 0 && j == 0) continue;
                        // Without diagonal only the four edge neighbours count.
                        if (!diagonal && i != 0 && j != 0) continue;
                        near = src.Get(x + i, y + j).a != 0;
                    }
                if (near) Plot(c, x, y, col);
            }
    }

    // Turns the cell's picture into an ice block with the picture faintly inside.
    void IceBlock(Canvas& c, bool thawing) const {
        const Canvas inside = c;
        const int w = c.width, h = c.height;
        c = Canvas(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) Plot(c, x, y, thawing ? 'F' : 'C');
        // Faint body: dark parts show as deep ice, mid tones as mid ice.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Rgba v = inside.Get(x, y);
                if (v.a == 0) continue;
                // A weighted brightness with weights 3, 6 and 1 for r, g and b: grey 100 gives
                // 100, which falls in the middle band.
                const int lum = (v.r * 3 + v.g * 6 + v.b) / 10;
                char ice = lum < 70 ? 'B' : lum < 170 ? 'c' : (thawing ? 'C' : 'F');
                if (thawing && ice == 'B') ice = 'c';
                Plot(c, x, y, ice);
            }
        // Shine and edges: light from the top left.
        for (int x = 0; x < w; ++x) {
            Plot(c, x, 0, 'b');
            Plot(c, x, h - 1, 'b');
            if (x > 0 && x < w - 1) {
                Plot(c, x, 1, '7');
                Plot(c, x, h - 2, 'B');
            }
        }
        for (int y = 0; y < h; ++y) {
            Plot(c, 0, y, 'b');
            Plot(c, w - 1, y, 'b');
            if (y > 0 && y < h - 1) {
                Plot(c, 1, y, '7');
                Plot(c, w - 2, y, 'B');
            }
        }
        Plot(c, 1, 1, 'F');
        // The four corners are cleared last, over the edge colour.
        Plot(c, 0, 0, '.');
        Plot(c, w - 1, 0, '.');
        Plot(c, 0, h - 1, '.');
        Plot(c, w - 1, h - 1, '.');
        // Two short diagonal strokes near the top left.
        for (int i = 0; i < 4; ++i) Plot(c, 3 + i, 6 - i, '7');
        for (int i = 0; i < 2; ++i) Plot(c, 3 + i, 9 - i, 'F');
        if (thawing) {
            // Cracks: the block is about to give way.
            DrawLine(c, w - 2, 3, w - 6, 7, 'b');
            DrawLine(c, w - 6, 7, w - 5, 11, 'b');
            DrawLine(c, w - 6, 7, w - 9, 8, 'b');
            DrawLine(c, 4, h - 2, 6, h - 5, 'b');
        }
    }

    // --- steps ---------------------------------------------------------------------------
    void Step(Canvas& c, const std::vector<std::string>& a);

    const Palette& palette_;
    std::vector<Picture>& out_;
    std::map<std::string, Grid> sprites_;
    std::map<std::string, std::string> spriteWhere_;
    std::map<std::string, std::vector<std::string>> macros_;
    int depth_ = 0;
};

void Builder::CollectSprites(const std::vector<SourceLine>& lines) {
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string> words = Split(lines[i].text);
        if (!words.empty() && words[0] == "macro") {
            const std::string where = lines[i].file + ":" + std::to_string(lines[i].number);
            if (words.size() != 2) throw Error(where + ": expected 'macro NAME'");
            if (macros_.count(words[1])) throw Error(where + ": macro '" + words[1] + "' defined twice");
            std::vector<std::string> body;
            size_t j = i + 1;
            for (; j < lines.size() && lines[j].file == lines[i].file && Trim(lines[j].text) != "end"; ++j) {
                std::string t = lines[j].text;
                if (const auto hash = t.find('#'); hash != std::string::npos) t.resize(hash);
                if (!Trim(t).empty()) body.push_back(t);
            }
            if (j >= lines.size() || lines[j].file != lines[i].file) throw Error(where + ": macro '" + words[1] + "' has no 'end'");
            macros_[words[1]] = std::move(body);
            continue;
        }
        if (words.empty() || words[0] != "grid") continue;
        const std::string where = lines[i].file + ":" + std::to_string(lines[i].number);
        if (words.size() != 2) throw Error(where + ": expected 'grid NAME'");
        if (sprites_.count(words[1])) throw Error(where + ": sprite '" + words[1] + "' defined twice (first at " + spriteWhere_[words[1]] + ")");
        Grid g;
        size_t j = i + 1;
        for (; j < lines.size() && lines[j].file == lines[i].file; ++j) {
            const std::string row = Trim(lines[j].text);
            if (row == "end") break;
            g.rows.push_back(row);
        }
        if (j >= lines.size() || lines[j].file != lines[i].file) throw Error(where + ": sprite '" + words[1] + "' has no 'end'");
        // Checks rows and colours with the shared grid reader.
        Canvas check;
        if (!assetgen::ParseGrid(palette_, g.rows, check, where + ": grid " + words[1])) throw Error(where + ": bad sprite grid");
        g.w = check.width;
        g.h = check.height;
        sprites_[words[1]] = std::move(g);
        spriteWhere_[words[1]] = where;
    }
}

void Builder::Step(Canvas& c, const std::vector<std::string>& a) {
    const std::string& op = a[0];
    // need asks for at least n arguments after the step name; exact asks for exactly n.
    auto need = [&](size_t n) {
        if (a.size() < n + 1) throw Error("'" + op + "' needs " + std::to_string(n) + " arguments");
    };
    auto exact = [&](size_t n) {
        if (a.size() != n + 1) throw Error("'" + op + "' takes " + std::to_string(n) + " arguments");
    };
    if (op == "sprite" || op == "scale") {
        // sprite NAME [x y] [options]   scale NAME K [x y] [options]
        size_t i = 1;
        need(1);
        const Grid& g = SpriteNamed(a[i++]);
        int k = 1;
        if (op == "scale") {
            need(2);
            k = Int(a[i++]);
            if (k < 1 || k > 16) throw Error("scale must be 1..16");
        }
        int x = 0, y = 0;
        // Coordinates are optional: they are taken only when the next token is digits and minus
        // signs and another token follows it.
        if (i + 1 < a.size() && a[i].find_first_not_of("-0123456789") == std::string::npos) {
            x = Int(a[i]);
            y = Int(a[i + 1]);
            i += 2;
        }
        PasteGrid(c, g, x, y, Options(a, i), k);
    } else if (op == "use") {
        // use PICTURE CELL [x y] [options]
        need(2);
        const Picture& p = PictureNamed(a[1]);
        const int cell = Int(a[2]);
        // Cells are numbered row by row from 0.
        if (cell < 0 || cell >= p.across * p.down) throw Error("picture '" + a[1] + "' has no cell " + a[2]);
        size_t i = 3;
        int x = 0, y = 0;
        if (i + 1 < a.size() && a[i].find_first_not_of("-0123456789") == std::string::npos) {
            x = Int(a[i]);
            y = Int(a[i + 1]);
            i += 2;
        }
        // With four cells across, cell 5 is column 1, row 1, so the crop starts at (cellW, cellH).
        const Canvas src = p.canvas.Crop((cell % p.across) * p.cellW, (cell / p.across) * p.cellH, p.cellW, p.cellH);
        PasteCanvas(c, src, x, y, Options(a, i));
    } else if (op == "tile") {
        // tile NAME [dx dy]: repeats a sprite over the whole cell
        need(1);
        const Grid& g = SpriteNamed(a[1]);
        // The offsets count only when both are given.
        const int dx = a.size() > 3 ? Int(a[2]) : 0, dy = a.size() > 3 ? Int(a[3]) : 0;
        // Starting one sprite before the origin and ending one after keeps the edges covered for
        // any offset, since the offset is brought into 0..size-1 first.
        for (int y = -g.h; y < c.height + g.h; y += g.h)
            for (int x = -g.w; x < c.width + g.w; x += g.w)
                PasteGrid(c, g, x + ((dx % g.w) + g.w) % g.w, y + ((dy % g.h) + g.h) % g.h, PasteOptions{});
    } else if (op == "rect" || op == "box") {
        exact(5);
        const int x = Int(a[1]), y = Int(a[2]), w = Int(a[3]), h = Int(a[4]);
        const char col = Colour(a[5]);
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                if (op == "rect" || j == y || j == y + h - 1 || i == x || i == x + w - 1) Plot(c, i, j, col);
    } else if (op == "line") {
        exact(5);
        DrawLine(c, Int(a[1]), Int(a[2]), Int(a[3]), Int(a[4]), Colour(a[5]));
    } else if (op == "px") {
        // px C x y [x y ...]
        need(3);
        const char col = Colour(a[1]);
        // The coordinates after the colour must come in pairs.
        if ((a.size() - 2) % 2) throw Error("'px' needs pairs of coordinates");
        for (size_t i = 2; i + 1 < a.size(); i += 2) Plot(c, Int(a[i]), Int(a[i + 1]), col);
    } else if (op == "disc" || op == "ring" || op == "ell" || op == "ddisc") {
        // disc cx cy r C | ring cx cy r C | ell cx cy rx ry C | ddisc cx cy r C level
        const bool ell = op == "ell", dith = op == "ddisc";
        exact(ell || dith ? 5 : 4);
        const double cx = Num(a[1]), cy = Num(a[2]), rx = Num(a[3]), ry = ell ? Num(a[4]) : rx;
        const char col = Colour(a[ell ? 5 : 4]);
        // Level 16 keeps every pixel, as the table never exceeds 15.
        const int level = dith ? Int(a[5]) : 16;
        if (rx <= 0 || ry <= 0) throw Error("radius must be positive");
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                if (!InDisc(x, y, cx, cy, rx, ry)) continue;
                // A ring keeps only the band between radius and radius-1; with a radius of 1 or
                // less it is a filled disc.
                if (op == "ring" && rx > 1 && InDisc(x, y, cx, cy, rx - 1, ry - 1)) continue;
                if (dith && Bayer(x, y) >= level) continue;
                Plot(c, x, y, col);
            }
    } else if (op == "dither") {
        // dither x y w h C level: level/16 of the pixels, in an ordered pattern
        exact(6);
        const int x0 = Int(a[1]), y0 = Int(a[2]), w = Int(a[3]), h = Int(a[4]), level = Int(a[6]);
        const char col = Colour(a[5]);
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                if (Bayer(x, y) < level) Plot(c, x, y, col);
    } else if (op == "vgrad") {
        // vgrad y0 y1 A B: rows y0..y1 go from colour A to colour B through an ordered dither
        exact(4);
        const int y0 = Int(a[1]), y1 = Int(a[2]);
        const char ca = Colour(a[3]), cb = Colour(a[4]);
        for (int y = y0; y <= y1; ++y) {
            // Each row's share of B rises with its place in the range: for y0 0 and y1 3 the
            // levels are 0, 4, 8 and 12.
            const int level = y1 == y0 ? 16 : (y - y0) * 17 / (y1 - y0 + 1);
            for (int x = 0; x < c.width; ++x) Plot(c, x, y, Bayer(x, y) < level ? cb : ca);
        }
    } else if (op == "poly") {
        // poly C x y x y x y ...: filled polygon, pixel centres inside
        need(7);
        const char col = Colour(a[1]);
        if ((a.size() - 2) % 2) throw Error("'poly' needs pairs of coordinates");
        std::vector<std::pair<double, double>> pts;
        for (size_t i = 2; i + 1 < a.size(); i += 2) pts.emplace_back(Num(a[i]), Num(a[i + 1]));
        for (int y = 0; y < c.height; ++y) {
            const double py = y + 0.5;
            std::vector<double> xs;
            for (size_t i = 0; i < pts.size(); ++i) {
                const auto [ax, ay] = pts[i];
                const auto [bx, by] = pts[(i + 1) % pts.size()];
                // The half-open test counts a vertex lying on the scanline once, and a horizontal
                // edge never, so its division never sees zero.
                if ((ay <= py && by > py) || (by <= py && ay > py)) xs.push_back(ax + (py - ay) / (by - ay) * (bx - ax));
            }
            std::sort(xs.begin(), xs.end());
            // Sorted crossings pair up into inside spans (even-odd rule); pixels whose centre lies
            // in a span are filled.
            for (size_t i = 0; i + 1 < xs.size(); i += 2)
                for (int x = 0; x < c.width; ++x)
                    if (x + 0.5 >= xs[i] && x + 0.5 < xs[i + 1]) Plot(c, x, y, col);
        }
    } else if (op == "star") {
        // star cx cy r C: a four-pointed sparkle
        exact(4);
        const int cx = Int(a[1]), cy = Int(a[2]), r = Int(a[3]);
        const char col = Colour(a[4]);
        for (int i = -r; i <= r; ++i) {
            Plot(c, cx + i, cy, col);
            Plot(c, cx, cy + i, col);
        }
        // Radii of 3 or more also fill the four diagonal neighbours of the centre.
        if (r >= 3) {
            Plot(c, cx - 1, cy - 1, col);
            Plot(c, cx + 1, cy - 1, col);
            Plot(c, cx - 1, cy + 1, col);
            Plot(c, cx + 1, cy + 1, col);
        }
    } else if (op == "spray") {
        // spray seed n cx cy r0 r1 C: n dots scattered in a ring
        exact(7);
        // The same seed always gives the same dots.
        Rng rng(static_cast<uint32_t>(Int(a[1])));
        const int n = Int(a[2]);
        const double cx = Num(a[3]), cy = Num(a[4]), r0 = Num(a[5]), r1 = Num(a[6]);
        const char col = Colour(a[7]);
        for (int i = 0; i < n; ++i) {
            // Here the angle runs from the +x axis towards +y, unlike Ray.
            const double ang = rng.Unit() * 2 * std::numbers::pi, r = r0 + (r1 - r0) * rng.Unit();
            Plot(c, static_cast<int>(std::floor(cx + std::cos(ang) * r)), static_cast<int>(std::floor(cy + std::sin(ang) * r)), col);
        }
    } else if (op == "noise") {
        // noise seed x y w h C percent: random pixels of a texture
        exact(7);
        Rng rng(static_cast<uint32_t>(Int(a[1])));
        const int x0 = Int(a[2]), y0 = Int(a[3]), w = Int(a[4]), h = Int(a[5]);
        const char col = Colour(a[6]);
        // The last argument is a percentage, so 25 fills about a quarter of the area.
        const double p = Num(a[7]) / 100.0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                if (rng.Unit() < p) Plot(c, x, y, col);
    } else if (op == "rays") {
        // rays cx cy n r0 r1 phase C
        exact(7);
        const int n = Int(a[3]);
        for (int i = 0; i < n; ++i)
            Ray(c, Num(a[1]), Num(a[2]), Num(a[4]), Num(a[5]), Num(a[6]) + i * 360.0 / n, Colour(a[7]));
    } else if (op == "aline") {
        // aline cx cy r0 r1 deg C
        exact(6);
        Ray(c, Num(a[1]), Num(a[2]), Num(a[3]), Num(a[4]), Num(a[5]), Colour(a[6]));
    } else if (op == "outline" || op == "outline8") {
        exact(1);
        Outline(c, Colour(a[1]), op == "outline8");
    } else if (op == "recolor") {
        need(2);
        if ((a.size() - 1) % 2) throw Error("'recolor' needs pairs of colours");
        std::vector<std::pair<Rgba, char>> pairs;
        // Source colours are compared as RGBA; the first matching pair wins for each pixel.
        for (size_t i = 1; i + 1 < a.size(); i += 2) pairs.emplace_back(palette_[Colour(a[i])], Colour(a[i + 1]));
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                for (const auto& [from, to] : pairs)
                    if (c.Get(x, y) == from && c.Get(x, y).a != 0) {
                        // Clearing first makes a translucent target replace the pixel instead of
                        // blending over its old colour.
                        c.Set(x, y, Rgba{});
                        Plot(c, x, y, to);
                        break;
                    }
    } else if (op == "tint") {
        // tint C level: level/16 of the drawn pixels take colour C, in an ordered pattern
        exact(2);
        const char col = Colour(a[1]);
        const int level = Int(a[2]);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                if (c.Get(x, y).a != 0 && Bayer(x, y) < level) Plot(c, x, y, col);
    } else if (op == "fade") {
        // fade level: leaves out level/16 of the pixels in an ordered pattern
        exact(1);
        const int level = Int(a[1]);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                if (Bayer(x, y) < level) c.Set(x, y, Rgba{});
    } else if (op == "shift") {
        exact(2);
        // Content moved past the cell's edge is lost, and the space it leaves is transparent.
        const Canvas src = c;
        c = Canvas(src.width, src.height);
        c.Paste(src, Int(a[1]), Int(a[2]));
    } else if (op == "flipx") {
        exact(0);
        c = c.MirroredX();
    } else if (op == "clear") {
        exact(0);
        c = Canvas(c.width, c.height);
    } else if (op == "iceblock") {
        // iceblock [thaw]
        if (a.size() > 2 || (a.size() == 2 && a[1] != "thaw")) throw Error("'iceblock' takes nothing or 'thaw'");
        IceBlock(c, a.size() == 2);
    } else if (op == "text") {
        // text x y C WORDS...
        need(4);
        std::string s;
        // The words are rejoined with single spaces, so runs of spaces in the source collapse.
        for (size_t i = 4; i < a.size(); ++i) s += (i > 4 ? " " : "") + a[i];
        for (char ch : s)
            if (!TinyFontHas(ch)) throw Error(std::string("the tiny font has no '") + ch + "'");
        const char col = Colour(a[3]);
        DrawTinyText(c, Int(a[1]), Int(a[2]), s, palette_[col]);
    } else if (op == "do") {
        // do MACRO [args]: runs the macro's steps with $1, $2 ... replaced by the arguments
        need(1);
        auto it = macros_.find(a[1]);
        if (it == macros_.end()) throw Error("unknown macro '" + a[1] + "'");
        // A 'do' run at depth 9 is refused, so at most nine macro runs can be nested.
        if (depth_ > 8) throw Error("macros nested too deeply");
        ++depth_;
        for (const std::string& body : it->second) {
            std::vector<std::string> words = Split(body);
            for (std::string& w : words)
                for (size_t k = 2; k < a.size() && k < 11; ++k) {
                    const std::string key = "$" + std::to_string(k - 1);
                    for (size_t pos; (pos = w.find(key)) != std::string::npos;) w.replace(pos, key.size(), a[k]);
                }
            // A '$' still left means the macro used an argument that was not given.
            for (const std::string& w : words)
                if (w.find('$') != std::string::npos) throw Error("macro '" + a[1] + "' needs more arguments");
            Step(c, words);
        }
        --depth_;
    } else {
        throw Error("unknown step '" + op + "'");
    }
}

// Run keeps one current picture and one scratch canvas; steps draw into the scratch, and flush
// copies it out when a cell range, picture or file ends.
void Builder::Run(const std::vector<SourceLine>& lines) {
    Picture* pic = nullptr;
    Canvas cell;
    int first = -1, last = -1;
    bool inSprite = false;
    std::string file;

    // While true, the scratch is the whole picture's size and flush puts it at the origin once.
    bool whole = false;  // steps before the first "cell" draw on the whole picture

    // Copies the scratch's non-transparent pixels into each cell from first to last at that cell's
    // grid offset, so "cell 0 3" repeats one drawing in four cells; transparent pixels leave what
    // an earlier pass drew.
    auto flush = [&]() {
        if (!pic || first < 0) return;
        for (int n = first; n <= last; ++n) {
            const int ox = whole ? 0 : (n % pic->across) * pic->cellW, oy = whole ? 0 : (n / pic->across) * pic->cellH;
            for (int y = 0; y < cell.height; ++y)
                for (int x = 0; x < cell.width; ++x) {
                    const Rgba v = cell.Get(x, y);
                    if (v.a) pic->canvas.Set(ox + x, oy + y, v);
                }
        }
        // Resetting the range makes a second flush do nothing.
        first = last = -1;
    };

    for (const SourceLine& line : lines) {
        try {
            // A new file closes the current picture; a picture never continues into the next file.
            if (line.file != file) {
                flush();
                pic = nullptr;
                inSprite = false;
                file = line.file;
            }
            std::string text = line.text;
            // Grid and macro bodies were read by CollectSprites; here they are skipped up to their
            // 'end'.
            if (inSprite) {
                if (Trim(text) == "end") inSprite = false;
                continue;
            }
            if (const auto hash = text.find('#'); hash != std::string::npos) text.resize(hash);
            const std::vector<std::string> a = Split(text);
            if (a.empty()) continue;
            if (a[0] == "grid" || a[0] == "macro") {
                inSprite = true;
                continue;
            }
            if (a[0] == "picture") {
                flush();
                if (a.size() != 4 && a.size() != 6) throw Error("expected 'picture NAME W H [CELLW CELLH]'");
                for (const Picture& p : out_)
                    if (p.name == a[1]) throw Error("picture '" + a[1] + "' made twice");
                // A push_back past the capacity would move every picture and leave pic and the
                // references from PictureNamed pointing at freed memory.
                if (out_.size() == out_.capacity()) throw Error("too many pictures");
                Picture p;
                p.name = a[1];
                // A name without '/' goes into graph/game/; a name with one is used as the
                // relative path itself.
                p.path = (a[1].find('/') == std::string::npos ? "graph/game/" + a[1] : a[1]) + ".png";
                const int w = Int(a[2]), h = Int(a[3]);
                if (w < 1 || h < 1 || w > 4096 || h > 4096) throw Error("bad picture size");
                p.canvas = Canvas(w, h);
                p.cellW = a.size() == 6 ? Int(a[4]) : w;
                p.cellH = a.size() == 6 ? Int(a[5]) : h;
                // Cells must tile the picture exactly: 64×32 with 16×16 cells gives 4 across and 2
                // down.
                if (p.cellW < 1 || p.cellH < 1 || w % p.cellW || h % p.cellH) throw Error("cells do not divide the picture evenly");
                p.across = w / p.cellW;
                p.down = h / p.cellH;
                out_.push_back(std::move(p));
                pic = &out_.back();
                cell = Canvas(w, h);
                // With whole set, range 0..0 makes the next flush paint the picture-sized scratch
                // at the origin.
                first = last = 0;
                whole = true;
                continue;
            }
            if (!pic) throw Error("a step outside any picture");
            if (a[0] == "cell") {
                if (a.size() != 2 && a.size() != 3) throw Error("expected 'cell N [M]'");
                flush();
                whole = false;
                first = Int(a[1]);
                last = a.size() == 3 ? Int(a[2]) : first;
                if (first < 0 || last < first || last >= pic->across * pic->down)
                    throw Error("cell " + a[1] + (a.size() == 3 ? ".." + a[2] : "") + " is outside the picture");
                // A fresh transparent scratch of one cell's size for this range.
                cell = Canvas(pic->cellW, pic->cellH);
                continue;
            }
            Step(cell, a);
        } catch (const Error& e) {
            // Adds the file and line; an error inside a macro is reported at the 'do' line that
            // ran it.
            throw Error(line.file + ":" + std::to_string(line.number) + ": " + e.what());
        }
    }
    flush();
}

}  // namespace

bool BuildPictures(const std::string& dir, const assetgen::Palette& palette, std::vector<Picture>& out) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code ec;
    // The error-code form stops on the first error instead of throwing.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".txt") files.push_back(it->path());
    if (ec) {
        std::fprintf(stderr, "assetgen_pictures: cannot list %s: %s\n", dir.c_str(), ec.message().c_str());
        return false;
    }
    if (files.empty()) {
        std::fprintf(stderr, "assetgen_pictures: no picture sources (*.txt) in %s\n", dir.c_str());
        return false;
    }
    // Sorting by path fixes the file order, which decides which pictures exist before a 'use'.
    std::sort(files.begin(), files.end());
    std::vector<SourceLine> lines;
    for (const fs::path& f : files) {
        std::string text;
        if (!assetgen::ReadTextFile(f.string(), text)) {
            std::fprintf(stderr, "assetgen_pictures: cannot read %s\n", f.string().c_str());
            return false;
        }
        std::istringstream in(text);
        std::string row;
        int number = 0;
        while (std::getline(in, row)) lines.push_back({f.filename().string(), ++number, row});
    }
    out.clear();
    out.reserve(256);  // pictures are looked up by address while later ones are added
    try {
        Builder b(palette, out);
        // Sprites and macros must be collected before Run, so steps can name ones defined later or
        // in another file.
        b.CollectSprites(lines);
        b.Run(lines);
    } catch (const Error& e) {
        std::fprintf(stderr, "assetgen_pictures: %s\n", e.what());
        return false;
    }
    return true;
}

}  // namespace pictures
