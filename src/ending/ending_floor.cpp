// Phase 0: the final floor freezes. The glow swells over the final picture, every enemy turns
// to ice (or goes out, if it burns), then the cells change one by one while the screen slowly
// whitens.
#include "effects/effects.h"
#include "effects/shots.h"
#include "ending/ending.h"
#include "ending/ending_steps.h"
#include "frame/game.h"

namespace {

constexpr int kPhaseFrames = 553;    // the last frame reads t = 553
constexpr int kChangesFrom = 100;    // the cells start to change after this
constexpr int kChangesUntil = 540;   // and stop here: only the sound goes on

bool BurnsOrFlies(uint8_t behaviour) {
    return behaviour == kFire || behaviour == kFlame || behaviour == kEmbers || behaviour == kFireball ||
           behaviour == kBolt;
}

// Fires, embers and projectiles vanish in a puff; everything else freezes where it stands.
void FreezeEnemies(Game& g) {
    EnemyPool& pool = g.enemies;
    pool.list.Walk([&](int i) {
        EnemyRecord& e = pool.records[i];
        if (BurnsOrFlies(e.behaviour)) {
            SpawnEffect(g, e.x, e.y, 1, kFxPuff);
            e.x = kOffBoard;
            return true;
        }
        e.state = kEnemyFrozen;
        e.iceTimer = 0;
        SpawnEffect(g, e.x, e.y, 1, kFxIce);
        if (e.sheet < kEnemySheets && e.iceCell >= 0 && e.iceCell < kEnemySheetCells)
            e.graphic = pool.sheets[e.sheet][e.iceCell];
        return true;
    });
}

// The chip_001 cell a kind turns into, or -1 for kinds that keep their picture.
int ChangedChip(uint8_t kind) {
    switch (kind) {
        case kKindWall: return 52;
        case kKindHazard: return 53;
        case kKindIceToggle: return 7;
        case kKindShotBlock: return 54;
        case kKindBorderTop: return 55;        // the border pieces: along the top,
        case kKindBorderTop + 1: return 56;    // the top of a side,
        case kKindBorderTop + 2: return 57;    // down a side,
        case kKindBorderTop + 3: return 58;    // the bottom of a side
        default: return -1;
    }
}

// Two raw generator steps pick the cell (the same cell may come up again).
void ChangeRandomCell(Game& g) {
    const uint32_t a = StepRandom(g.random);
    const uint32_t b = StepRandom(g.random);
    CellRecord& c = g.floor.cells[CellIndex(static_cast<int>(a % kColumns), static_cast<int>(b % kRows))];
    const int chip = ChangedChip(c.kind);
    if (chip >= 0) c.chip = g.chips.chip[chip];
    RequestEffect(g, kSoundEndingSparkle);
    c.bgVariant = 1;
    SpawnEffect(g, c.x + 8, c.y + 8, 0, kFxIce);
}

}  // namespace

void UpdateFinalFloor(Game& g, int t, int& next) {
    UpdateShots(g);
    UpdateEffects(g);
    EndingRun& e = g.ending.run;
    if (t == 30) {
        e.glowY = 120;
        e.glowScale = 0.2;
    }
    if (t >= 31) {
        if (e.glowScale <= 1.0) e.glowScale += 0.05;
        if (e.glowOpacity <= 192) e.glowOpacity += 16;
    }
    if (t == 60) {
        g.floor.finalPicture = 1;
        FreezeEnemies(g);
        e.glowScale = 1.0;
        e.glowOpacity = 240;
        RequestEffect(g, kSoundEndingIce);
        e.whiteOpacity = 235;
    }
    if (t < 90 && t != 60 && e.whiteOpacity > 100) e.whiteOpacity -= 15;
    if (t > 60 && e.glowOpacity > 0) {
        e.glowScale += 0.75;
        e.glowOpacity -= 20;
    }
    if (t > kChangesFrom && t % 3 == 0)
        for (int k = 0; k < 3; ++k) {
            if (t < kChangesUntil) ChangeRandomCell(g);
            else RequestEffect(g, kSoundEndingSparkle);
        }
    // One step a frame past 255 is allowed: the kit draws anything above as 255.
    if (t > 160 && t % 2 == 0 && e.whiteOpacity <= 255) e.whiteOpacity += 1;
    if (t >= kPhaseFrames) {
        e.glowScale = 1.0;
        e.whiteOpacity = 255;
        e.glowOpacity = 0;
        e.phase = 1;
        next = 0;
    }
}
