#include "floors/floor_check.h"

#include "floors/cells.h"

bool CheckBuiltInMap(int number, const uint8_t* map, std::string& why) {
    int starts = 0, goals = 0, finals = 0;
    for (int row = 0; row < kRows; ++row)
        for (int col = 0; col < kColumns; ++col) {
            const int code = map[MapIndex(col, row)];
            const std::string at = " at (" + std::to_string(col) + ", " + std::to_string(row) + ")";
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
            if (code >= kCodeFirstEnemy && code <= kCodeLastEnemy && code > kCodeFirstEnemy + 18) {
                why = "enemy of kind " + std::to_string(code - kCodeFirstEnemy) + at;
                return false;
            }
            starts += code == kCodeStart;
            goals += code == kCodeGoal;
            finals += code == kCodeFinalObject;
        }
    const bool last = number == kFinalFloor;
    if (starts != 1) why = std::to_string(starts) + " starts, expected 1";
    else if (!last && goals != 1) why = std::to_string(goals) + " goals, expected 1";
    else if (last && goals != 0) why = "the last floor has a goal";
    else if (last && finals != 1) why = std::to_string(finals) + " final objects on the last floor, expected 1";
    else if (!last && finals != 0) why = "a final object outside the last floor";
    else return true;
    return false;
}
