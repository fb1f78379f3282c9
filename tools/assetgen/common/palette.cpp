/*
 * LoadPalette turns palette text into a 128-entry table indexed by character code, and ParseGrid
 * turns rows of those characters into a Canvas. Both stop at the first error, print it to stderr
 * and return false, leaving out partly filled.
 */
#include "common/palette.h"

#include <cstdio>
#include <sstream>

namespace assetgen {

bool LoadPalette(const std::string& path, Palette& out) {
    std::string text;
    if (!ReadTextFile(path, text)) {
        std::fprintf(stderr, "assetgen: cannot read %s\n", path.c_str());
        return false;
    }
    // Starts from an empty table; '.' is marked defined but keeps the default colour, which is
    // fully transparent.
    out = Palette{};
    out.defined['.'] = true;  // '.' is transparent everywhere
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // A '#' after the first character cuts a trailing comment; one at the very start is caught
        // by the next check.
        if (const auto hash = line.find('#'); hash != std::string::npos && hash > 0) line.resize(hash);
        if (line.empty() || line[0] == '#') continue;
        char c = 0;
        char hex[16] = {};
        // Lines without both a character and a value are skipped silently, not reported.
        if (std::sscanf(line.c_str(), " %c %15s", &c, hex) != 2) continue;
        const std::string h = hex;
        unsigned v = 0;
        // A character listed twice takes its last colour; only '.', codes above 127 and values not
        // six or eight hex digits are refused.
        if ((h.size() != 6 && h.size() != 8) || std::sscanf(h.c_str(), "%x", &v) != 1 || c == '.' ||
            static_cast<unsigned char>(c) >= 128) {
            std::fprintf(stderr, "%s:%d: bad palette line\n", path.c_str(), number);
            return false;
        }
        // Six digits get full alpha: 3A7F20 becomes 0x3A7F20FF. The bytes are then taken high to
        // low as r, g, b, a.
        if (h.size() == 6) v = (v << 8) | 0xFF;
        out.colour[static_cast<unsigned char>(c)] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                                                     static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
        out.defined[static_cast<unsigned char>(c)] = true;
    }
    return true;
}

bool ParseGrid(const Palette& palette, const std::vector<std::string>& rows, Canvas& out, const std::string& where) {
    if (rows.empty()) {
        std::fprintf(stderr, "%s: empty grid\n", where.c_str());
        return false;
    }
    // The first row sets the width that every later row must match.
    const int w = static_cast<int>(rows[0].size());
    out = Canvas(w, static_cast<int>(rows.size()));
    for (size_t y = 0; y < rows.size(); ++y) {
        if (static_cast<int>(rows[y].size()) != w) {
            std::fprintf(stderr, "%s: row %zu is %zu wide, expected %d\n", where.c_str(), y + 1, rows[y].size(), w);
            return false;
        }
        for (int x = 0; x < w; ++x) {
            const char c = rows[y][x];
            // Has also refuses negative char values, so bytes above 127 fail here.
            if (!palette.Has(c)) {
                std::fprintf(stderr, "%s: row %zu: unknown colour '%c'\n", where.c_str(), y + 1, c);
                return false;
            }
            out.pixels[y * w + x] = palette[c];
        }
    }
    return true;
}

}  // namespace assetgen
