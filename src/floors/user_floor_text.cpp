/*
 * Converts a user floor record to text and back. The cells go through the legend's text map, and
 * the other fields go on lines starting with a lone ';' token, which ParseTextMap skips as
 * comments. RecordOfText therefore reads the text twice, once for the cells and once for the
 * settings.
 */
#include "floors/user_floor_text.h"

#include <algorithm>
#include <array>
#include <sstream>

#include "floors/legend.h"

// The record of a text map: its cells and the settings lines (defaults for those missing).
bool RecordOfText(const std::string& text, UserFloorRecord& r, std::string& error) {
    // Starts from zeros and a blank name, so missing setting lines give defaults and padding 0.
    r = UserFloorRecord{};
    r.marker = kUserFloorValid;
    for (int i = 0; i < kNameLength; ++i) r.name[i] = 45;
    std::array<uint8_t, 315> map{};
    if (!ParseTextMap(text, map, error)) return false;
    std::copy(map.begin(), map.end(), r.map);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream f(line);
        std::string semicolon, key;
        // The ';' must stand apart: a line ';name ...' reads as one token and is skipped, as is
        // any unknown key. A key given twice takes its last value.
        if (!(f >> semicolon >> key) || semicolon != ";") continue;
        if (key == "name") {
            for (int i = 0; i < kNameLength; ++i)
                if (!(f >> r.name[i]) || r.name[i] < 0 || r.name[i] > 63) {
                    error = "name: eight glyphs 0..63 expected";
                    return false;
                }
        } else if (key == "music" && !(f >> r.music && r.music >= 0 && r.music <= 6)) {
            error = "music: 0..6 expected";
            return false;
        } else if (key == "background" && !(f >> r.background && r.background >= 0 && r.background <= 9)) {
            error = "background: 0..9 expected";
            return false;
        } else if (key == "clears" && !(f >> r.clearCount && r.clearCount >= 0 && r.clearCount <= 2)) {
            error = "clears: 0..2 expected";
            return false;
        }
    }
    return true;
}

bool TextOfRecord(const UserFloorRecord& r, std::string& text, std::string& error) {
    std::array<uint8_t, 315> map{};
    std::copy(r.map, r.map + kCells, map.begin());
    std::string cells;
    if (!FormatTextMap(map, cells, error)) return false;
    std::ostringstream out;
    out << "; name";
    for (int32_t g : r.name) out << ' ' << g;
    out << "\n; music " << r.music << "\n; background " << r.background << "\n; clears " << r.clearCount << '\n'
        << cells;
    text = out.str();
    // text is already set when this fails.
    if (r.padding != 0) {
        error = "the file's last byte is not 0, which a text map cannot keep";
        return false;
    }
    return true;
}

