/*
 * Checks stored maps: CheckBuiltInMap rejects a built-in map that breaks a hard rule and names the
 * first one in `why`, FloorWarnings lists softer problems of any map without rejecting it, and
 * MapHash with MapHashText gives a fingerprint of the 315 map bytes.
 */
#include "floors/floor_check.h"

#include "floors/cells.h"

#include <cstdio>

bool CheckBuiltInMap(int number, const uint8_t* map, std::string& why) {
    int starts = 0, goals = 0, finals = 0;
    for (int row = 0; row < kRows; ++row)
        for (int col = 0; col < kColumns; ++col) {
            const int code = map[MapIndex(col, row)];
            const std::string at = " at (" + std::to_string(col) + ", " + std::to_string(row) + ")";
            // Row 0 and the outer columns must all hold the border mark; the bottom row is not
            // border, so its cells in columns 1 to 19 may only be wall, hazard or spring.
            const bool border = row == 0 || col == 0 || col == kColumns - 1;
            if (border && code != kCodeBorderMark) {
                why = "border cell is not a border mark" + at;
                return false;
            }
            if (!border && row == kRows - 1 && code != kCodeWall && code != kCodeHazard && code != kCodeSpring) {
                why = "bottom row holds something other than wall, hazard or spring" + at;
                return false;
            }
            if (!border && code == kCodeBorderMark) {
                why = "border mark inside the floor" + at;
                return false;
            }
            // Enemy codes run 48 to 79, but a built-in map may use only kinds 0 to 18: code 67,
            // kind 19, is the first rejected.
            if (code >= kCodeFirstEnemy && code <= kCodeLastEnemy && code > kCodeFirstEnemy + 18) {
                why = "enemy of kind " + std::to_string(code - kCodeFirstEnemy) + at;
                return false;
            }
            starts += code == kCodeStart;
            goals += code == kCodeGoal;
            finals += code == kCodeFinalObject;
        }
    // The counts are checked in this order and only the first broken rule goes to `why`: one start
    // on every floor, one goal and no final object on other floors, no goal and one final object
    // on kFinalFloor.
    const bool last = number == kFinalFloor;
    if (starts != 1) why = std::to_string(starts) + " starts, expected 1";
    else if (!last && goals != 1) why = std::to_string(goals) + " goals, expected 1";
    else if (last && goals != 0) why = "the last floor has a goal";
    else if (last && finals != 1) why = std::to_string(finals) + " final objects on the last floor, expected 1";
    else if (!last && finals != 0) why = "a final object outside the last floor";
    else return true;
    return false;
}

namespace {

// Ladders, springs and the up, left and right gates count as footing; the down gate is left out
// because it lets through what falls.
bool Stands(int code) {   // something a body stands on in a built-in map
    return code == kCodeWall || code == kCodeBorderMark || code == kCodeLadder || code == kCodeSpring ||
           code == kCodeBreakable || code == kCodeClockBlock || code == kCodeBodyBlock ||
           (code >= kCodeGateUp && code <= kCodeGateRight && code != kCodeGateDown) ||
           (code >= kCodeSwitch1 && code <= kCodeDoor3) || code >= kCodeFirstWallAlias;
}

// The stricter set: no ladders, springs or gates.
bool Solid(int code) {
    return code == kCodeWall || code == kCodeBorderMark || code == kCodeBreakable || code == kCodeBodyBlock ||
           code == kCodeClockBlock || (code >= kCodeSwitch1 && code <= kCodeDoor3) || code >= kCodeFirstWallAlias;
}

}  // namespace

std::vector<std::string> FloorWarnings(const uint8_t* map) {
    std::vector<std::string> out;
    auto code = [map](int col, int row) -> int {
        // Outside the grid reads as the border mark, so a check one cell past an edge sees footing
        // and a solid wall.
        if (col < 0 || col >= kColumns || row < 0 || row >= kRows) return kCodeBorderMark;
        return map[MapIndex(col, row)];
    };
    auto at = [](int col, int row) { return " at (" + std::to_string(col) + ", " + std::to_string(row) + ")"; };
    int count[256] = {};
    int enemies = 0;
    for (int row = 0; row < kRows; ++row)
        for (int col = 0; col < kColumns; ++col) {
            const int c = code(col, row);
            ++count[c];
            if (c < kCodeFirstEnemy || c > kCodeLastEnemy) continue;
            ++enemies;
            const int kind = c - kCodeFirstEnemy;
            // Example: a left turret, kind 14, at (5, 3) takes offset (1, 0) and needs a solid
            // cell at (6, 3).
            if (kind >= 12 && kind <= 15) {   // turrets up, down, left, right: the wall is behind
                static constexpr int kBehind[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
                const int bc = col + kBehind[kind - 12][0], br = row + kBehind[kind - 12][1];
                if (!Solid(code(bc, br))) out.push_back("turret without a wall behind it" + at(col, row));
            }
            // Gunners, kinds 10 and 11, need a solid cell directly below; a ladder or spring there
            // still warns.
            if ((kind == 10 || kind == 11) && !Solid(code(col, row + 1)))
                out.push_back("gunner with no floor under it" + at(col, row));
        }
    if (count[kCodeWarpEntrance] && !count[kCodeWarpExit]) out.push_back("a warp entrance but no warp exit");
    if (count[kCodeWarpExit] && !count[kCodeWarpEntrance]) out.push_back("a warp exit but no warp entrance");
    // Switch n and door n have adjacent codes, 28 + 2n and 29 + 2n for n = 0 to 2; either one
    // alone warns.
    for (int n = 0; n < 3; ++n) {
        const int sw = kCodeSwitch1 + 2 * n, door = sw + 1;
        if (count[sw] && !count[door]) out.push_back("switch " + std::to_string(n + 1) + " without its door");
        if (count[door] && !count[sw]) out.push_back("door " + std::to_string(n + 1) + " without its switch");
    }
    if (enemies > 40)   // room left in the pool of 63 for fireballs, bolts and embers
        out.push_back(std::to_string(enemies) + " enemies: the pool holds 63 with what they fire");
    // A start on row 14 reads row 15, outside the grid, as footing, so it never warns.
    for (int row = 0; row < kRows; ++row)
        for (int col = 0; col < kColumns; ++col) {
            const int c = code(col, row);
            // A goal may hang one cell above a jump's take-off.
            const bool held = Stands(code(col, row + 1)) || (c == kCodeGoal && Stands(code(col, row + 2)));
            if ((c == kCodeStart || c == kCodeGoal) && !held)
                out.push_back(std::string(c == kCodeStart ? "start" : "goal") + " in the air" + at(col, row));
        }
    return out;
}

uint64_t MapHash(const uint8_t* map) {
    // Each of the 315 bytes is xored into the value, which is then multiplied by a fixed constant,
    // so the same map always gives the same hash.
    uint64_t h = 1469598103934665603ull;
    for (int i = 0; i < kCells; ++i) h = (h ^ map[i]) * 1099511628211ull;
    return h;
}

std::string MapHashText(const uint8_t* map) {
    char text[17];
    // Sixteen zero-padded lowercase hex digits; the buffer holds them plus the terminator.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(MapHash(map)));
    return text;
}
