#include "floors/floor_start.h"

#include <algorithm>
#include <cstring>

#include "editor/user_floor_file.h"
#include "effects/effects.h"
#include "effects/shots.h"
#include "enemies/enemies.h"
#include "floors/cells.h"
#include "floors/floor_table.h"
#include "frame/game.h"
#include "play/flow.h"
#include "play/play_draw.h"
#include "play/player.h"
#include "sound/sound.h"

int MusicGroupOf(int n) {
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
    for (CellRecord& c : f.cells) {
        const int32_t x = c.x, y = c.y;
        c = CellRecord{};
        c.x = x;
        c.y = y;
    }
}

namespace {

void ResetForFloor(Game& g) {
    g.frame.scene = kSceneIntro;
    g.flow.floorOver = 0;
    g.flow.introCounter = 0;
    ResetPlayer(g);
    ResetShots(g);
    ClearFloor(g);
    ResetEnemies(g);
    ResetEffects(g);
    g.flow.overCounter = 0;
    ClearPause(g);
}

// Turns the map in the work area into the cell table: border, start, goal, items, enemies.
void BuildFromWorkArea(Game& g) {
    FloorState& f = g.floor;
    for (int row = 0; row < kRows; ++row)
        for (int col = 0; col < kColumns; ++col) {
            int code = f.map[MapIndex(col, row)];
            if (col == 0 || col == kColumns - 1)
                code = row == 1 ? kCodeBorderSideTop : row == kRows - 2 ? kCodeBorderSideBottom : kCodeBorderSide;
            if (row == 0) code = kCodeBorderTop;
            if (row == kRows - 1 && code != kCodeWall && code != kCodeHazard && code != kCodeSpring) code = kCodeWall;
            if (code >= kCodeFirstWallAlias) code = kCodeWall;
            if (code == kCodeStart) {
                if (!f.placed[kPlacedStart]) {
                    PlacePlayer(g, col, row);
                    f.placed[kPlacedStart] = 1;
                }
                code = kCodeEmpty;
            } else if (code == kCodeGoal) {
                code = kCodeGoalDoor;
            } else if (code == kCodeItem) {
                ++f.itemTotal;
                code = kCodeItemCell;
            } else if (code >= kCodeFirstEnemy && code <= kCodeLastEnemy) {
                SpawnFloorEnemy(g, col, row, code - kCodeFirstEnemy);
                code = kCodeEmpty;
            }
            f.map[MapIndex(col, row)] = static_cast<uint8_t>(code);
            SetCell(g, code, col, row);
        }
    LayOutStatusLine(g);
}

}  // namespace

void StartFloor(Game& g, int number, int userFloor) {
    ResetForFloor(g);
    BuildFloor(g, number, userFloor);
    StopMusic(g);
}

void StartFloorWithMap(Game& g, const uint8_t* map) {
    ResetForFloor(g);
    SetResetKeyGlyph(g);
    FloorState& f = g.floor;
    f.musicGroup = MusicGroupOf(0);
    std::memcpy(f.map, map, kCells);
    BuildFromWorkArea(g);
    StopMusic(g);
}

void BuildFloor(Game& g, int number, int userFloor) {
    FloorState& f = g.floor;
    number = std::clamp(number, 0, 100);
    SetResetKeyGlyph(g);
    const uint8_t* source;
    if (!userFloor) {
        source = BuiltInFloor(number);
        f.userFloor = 0;
        f.number = number;
        f.musicGroup = MusicGroupOf(number);
        f.background = number / 5;
    } else {
        number = std::clamp(number, 0, kUserFloors - 1);
        ReadUserFloorFile(g, number);
        if (g.userFloor.marker == kUserFloorValid) {
            source = g.userFloor.map;
            // A file's values are the player's: keep them inside what the game can show and play.
            f.background = std::clamp(g.userFloor.background, 0, 9);
            f.musicGroup = std::clamp(g.userFloor.music, 0, 6);
        } else {
            source = kFallbackFloorMap;
            g.frame.scene = kSceneLoadFailed;
        }
        f.musicGroup += 1;
        f.userFloor = 1;
        f.number = number;
    }
    std::memcpy(f.map, source, kCells);
    BuildFromWorkArea(g);
}
