// Starting a floor: play resets what a floor's start resets, has the floor built (the grid from
// floors/, the player and the enemies placed as the grid is read), lays out the status line.
#include "play/floor_start.h"

#include <algorithm>
#include <cstring>

#include "effects/effects.h"
#include "effects/shots.h"
#include "enemies/enemies.h"
#include "floors/cells.h"
#include "floors/floor_start.h"
#include "floors/floor_table.h"
#include "floors/user_floor_file.h"
#include "frame/game.h"
#include "play/flow.h"
#include "play/play_draw.h"
#include "play/player.h"
#include "sound/sound.h"

namespace {

void ResetForFloor(Game& g) {
    RequestScene(g, kSceneIntro);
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

// Turns the map in the work area into the cell table, with the player and the enemies placed
// where the map has them, then the status line for the floor.
void BuildFromWorkArea(Game& g) {
    BuildGrid(g, GridPlacement{PlacePlayer, SpawnFloorEnemy});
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
            RequestScene(g, kSceneLoadFailed);
        }
        f.musicGroup += 1;
        f.userFloor = 1;
        f.number = number;
    }
    std::memcpy(f.map, source, kCells);
    BuildFromWorkArea(g);
}
