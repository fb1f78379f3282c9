// One-shot animations at a point: each shows the cells of one sheet in turn, a fixed number of
// frames each, and vanishes after the last. Layer 0 is drawn under the enemies, layer 1 over
// the player and the shots.
#pragma once
#include <cstdint>

#include "floors/cells.h"
#include "frame/pool_list.h"

struct Game;

constexpr int kEffectRecords = 64;   // record 0 is the list head: 63 effects at most
constexpr int kEffectSheets = 21;

enum EffectSheet : int32_t {
    kFxItem = 0, kFxShotEnd = 1, kFxPuff = 2, kFxFireballHit = 3, kFxBoltHit = 4,
    kFxIce = 6, kFxBreak = 7, kFxWarpIn = 8, kFxWarpOut = 9, kFxAppearLeft = 10, kFxAppearRight = 11,
    kFxClear = 12, kFxReset = 13, kFxSleepLeft = 14, kFxSleepRight = 15, kFxIgnite = 16, kFxSpark = 17,
    kFxEnding1 = 18, kFxEnding2 = 19, kFxEndingBurst = 20,
};

struct EffectRecord {
    int32_t active = 0;
    int32_t x = kOffBoard, y = 0;   // centre of the picture
    int32_t layer = 0;
    int32_t sheet = 0;
    int32_t frame = 0;          // cell shown; -1 at the start
    int32_t frames = 0;         // cells to show
    int32_t ticks = 0;          // frames each cell stays
    int32_t tick = 0;
    int32_t graphic = 0;
};

struct EffectPool {
    EffectRecord records[kEffectRecords];
    PoolList<kEffectRecords> list;
    int32_t drawCount[2] = {};
    int32_t drawList[2][kEffectRecords] = {};
    int32_t sheets[kEffectSheets][32] = {};   // graphic handles
};

void ResetEffects(Game& g);
int LoadEffectGraphics(Game& g);
// Starts an effect with its sheet's standard timing; does nothing when 63 are running.
void SpawnEffect(Game& g, int x, int y, int layer, int sheet);
void UpdateEffects(Game& g);
void DrawEffectLayer(const Game& g, int layer);
