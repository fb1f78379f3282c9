// The player's freezing shots: up to 7 fly at once, 3 pixels a frame for 22 frames, striking
// the first cell that stops shots and freezing the enemies they touch.
#pragma once
#include <cstdint>

#include "floors/cells.h"
#include "floors/directions.h"
#include "frame/pool_list.h"

struct Game;

constexpr int kShotRecords = 8;   // record 0 is the list head
constexpr int kShotSpeed = 300;   // hundredths of a pixel per frame
constexpr int kShotHalfSize = 7;

struct ShotRecord {
    int32_t active = 0;
    int32_t x = kOffBoard, y = 0;
    int32_t x100 = 0, y100 = 0;
    int32_t dx = 0, dy = 0;
    int32_t dir = 0;
    int32_t age = 0;        // updates since firing
    int32_t anim = 0;       // 0..3
    int32_t col = 0, row = 0;
    int32_t frame = 0;      // 0 when fired, 1..4 in flight
    int32_t graphic = 0;
    int32_t top = 0, bottom = 0, left = 0, right = 0;
};

struct ShotPool {
    ShotRecord records[kShotRecords];
    PoolList<kShotRecords> list;
    int32_t sheet[20] = {};   // shot_001: row = direction, 5 frames
};

void ResetShots(Game& g);
int LoadShotGraphics(Game& g);
void FireShot(Game& g, int direction, int x, int y);
void UpdateShots(Game& g);
void DrawShots(const Game& g);
