/*
 * Resets a floor and builds its cell table from the map, and picks a floor's music group.
 * ClearFloor zeroes what BuildGrid adds to (itemTotal, the placed start flag), so it runs first.
 * BuildGrid then reads the map row by row, overrides the border, and hands start and enemy cells
 * to the placement callbacks. It writes each final code back to the map and to SetCell.
 */
#include "floors/floor_start.h"

#include <cstring>

#include "floors/cells.h"
#include "frame/game.h"

int MusicGroupOf(int n) {
    // For example 49 and 100 give 6, 45 gives 5 and 95 gives 1. A negative n such as the
    // fallback's -1 divides to 0 and gives 1.
    if (n == 49 || n >= 99) return 6;
    switch (n / 10) {
        case 0: case 9: return 1;
        case 1: case 5: return 2;
        case 2: case 6: return 3;
        case 3: case 7: return 4;
        default: return 5;   // 40..48, 80..89
    }
}

void ClearFloor(Game& g) {
    FloorState& f = g.floor;
    std::memset(f.map, 0, sizeof f.map);
    f.number = f.musicGroup = f.background = 0;
    f.warpExitX = f.warpExitY = 0;
    f.itemsTaken = f.itemTotal = 0;
    for (int32_t& placed : f.placed) placed = 0;
    f.userFloor = 0;
    f.finalPicture = 0;
    for (int32_t& s : f.switchState) s = -1;
    // Each cell record is reset but keeps its x and y.
    for (CellRecord& c : f.cells) {
        const int32_t x = c.x, y = c.y;
        c = CellRecord{};
        c.x = x;
        c.y = y;
    }
}

void BuildGrid(Game& g, const GridPlacement& place) {
    FloorState& f = g.floor;
    for (int row = 0; row < kRows; ++row)
        for (int col = 0; col < kColumns; ++col) {
            int code = f.map[MapIndex(col, row)];
            if (col == 0 || col == kColumns - 1)
                code = row == 1 ? kCodeBorderSideTop : row == kRows - 2 ? kCodeBorderSideBottom : kCodeBorderSide;
            // This is applied after the side columns, so the top corners get the top border code
            // too.
            if (row == 0) code = kCodeBorderTop;
            if (row == kRows - 1 && code != kCodeWall && code != kCodeHazard && code != kCodeSpring) code = kCodeWall;
            if (code >= kCodeFirstWallAlias) code = kCodeWall;
            if (code == kCodeStart) {
                // Only the first start cell reaches place.start; any later start cell just becomes
                // empty.
                if (!f.placed[kPlacedStart]) {
                    place.start(g, col, row);
                    f.placed[kPlacedStart] = 1;
                }
                code = kCodeEmpty;
            } else if (code == kCodeGoal) {
                code = kCodeGoalDoor;
            } else if (code == kCodeItem) {
                ++f.itemTotal;
                code = kCodeItemCell;
            } else if (code >= kCodeFirstEnemy && code <= kCodeLastEnemy) {
                place.enemy(g, col, row, code - kCodeFirstEnemy);
                code = kCodeEmpty;
            }
            f.map[MapIndex(col, row)] = static_cast<uint8_t>(code);
            SetCell(g, code, col, row);
        }
}
