/*
 * Maps each cell code to one character through a fixed table, with lower-case letters for enemy
 * kinds, and turns whole maps into text and back. ParseTextMap and FormatTextMap go cell by cell
 * through CharCode and CodeChar, so the two directions agree wherever a code has a character.
 */
#include "floors/legend.h"

#include <sstream>

#include "floors/cells.h"

namespace {

struct Entry {
    char c;
    uint8_t code;
};

// Cells use symbols and capitals; enemies of kind k (code 48 + k) use the letter 'a' + k.
constexpr Entry kLegend[] = {
    {'.', kCodeEmpty},       {'S', kCodeStart},       {'G', kCodeGoal},          {'*', kCodeItem},
    {'#', kCodeWall},        {'M', kCodeHazard},      {'Z', kCodeSpring},        {'H', kCodeLadder},
    {'~', kCodeIceToggle},   {'=', kCodeIceOnce},     {'%', kCodeBreakable},     {'C', kCodeClockBlock},
    {'^', kCodeGateUp},      {'_', kCodeGateDown},    {'<', kCodeGateLeft},      {'>', kCodeGateRight},
    {'1', kCodeSwitch1},     {'D', kCodeDoor1},       {'2', kCodeSwitch2},       {'E', kCodeDoor2},
    {'3', kCodeSwitch3},     {'F', kCodeDoor3},       {'B', kCodeBodyBlock},     {'O', kCodeShotBlock},
    {'T', kCodeWarpExit},    {'W', kCodeWarpEntrance}, {'@', kCodeFinalObject},  {'X', kCodeBorderMark},
};

}  // namespace

// The table is searched first, then the 26 enemy letters: kCodeFirstEnemy + 3 gives 'd'. A code
// past the letters gives 0.
char CodeChar(int code) {
    for (const Entry& e : kLegend)
        if (e.code == code) return e.c;
    if (code >= kCodeFirstEnemy && code < kCodeFirstEnemy + 26) return static_cast<char>('a' + code - kCodeFirstEnemy);
    return 0;
}

int CharCode(char c) {
    for (const Entry& e : kLegend)
        if (e.c == c) return e.code;
    if (c >= 'a' && c <= 'z') return kCodeFirstEnemy + (c - 'a');
    return -1;
}

bool ParseTextMap(const std::string& text, std::array<uint8_t, 315>& map, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    // number counts every line read, skipped ones included, so a message names the line as it
    // stands in the text.
    int row = 0, number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // A line ending in CR LF reads the same as one ending in LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        // This is checked before the width, so any further cell line is reported as too many rows.
        if (row >= kRows) {
            error = "line " + std::to_string(number) + ": more than 15 rows";
            return false;
        }
        if (static_cast<int>(line.size()) != kColumns) {
            error = "line " + std::to_string(number) + ": " + std::to_string(line.size()) + " cells, expected 21";
            return false;
        }
        for (int col = 0; col < kColumns; ++col) {
            const int code = CharCode(line[col]);
            if (code < 0) {
                error = "line " + std::to_string(number) + ": unknown cell '" + std::string(1, line[col]) + "'";
                return false;
            }
            map[MapIndex(col, row)] = static_cast<uint8_t>(code);
        }
        ++row;
    }
    // On any failure the map may already hold the rows read so far.
    if (row != kRows) {
        error = std::to_string(row) + " rows, expected 15";
        return false;
    }
    return true;
}

bool FormatTextMap(const std::array<uint8_t, 315>& map, std::string& text, std::string& error) {
    // Each row ends with a newline and nothing else is written, so the text parses back with
    // ParseTextMap. On failure, text holds the rows up to the bad cell.
    text.clear();
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kColumns; ++col) {
            const char c = CodeChar(map[MapIndex(col, row)]);
            if (c == 0) {
                error = "cell (" + std::to_string(col) + ", " + std::to_string(row) + ") holds code " +
                        std::to_string(map[MapIndex(col, row)]) + ", which has no character";
                return false;
            }
            text += c;
        }
        text += '\n';
    }
    return true;
}
