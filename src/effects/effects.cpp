/*
 * Loads the effect sheets and runs a pool of one-shot effects. SpawnEffect takes a free record
 * from the pool list and starts it just before its first cell. UpdateEffects advances each listed
 * record and rebuilds the two per-layer draw lists, and DrawEffectLayer draws from those lists, so
 * drawing shows what the last update listed. ResetEffects clears the records, the list and the
 * draw counts, and the loader calls it on every pass.
 */
#include "effects/effects.h"

#include "frame/game.h"
#include "kit/kit.h"

namespace {

struct SheetInfo {
    const char* file;   // nullptr: no sheet at this index
    int columns, rows, size;
    int frames, ticks;  // standard timing; the phase is always ticks − 1
};

// Indexed by EffectSheet. For each file, frames equals columns × rows, at most 30, which fits the
// 32 handles a sheet keeps. Index 5 has no file, so the loader skips it.
constexpr SheetInfo kSheets[kEffectSheets] = {
    {"game_files/graph/game/efe_item_001.png", 4, 1, 16, 4, 3},
    {"game_files/graph/game/efe_shot_001.png", 4, 1, 16, 4, 1},
    {"game_files/graph/game/efe_shot_002.png", 4, 1, 16, 4, 3},
    {"game_files/graph/game/efe_shot_003.png", 4, 1, 16, 4, 1},
    {"game_files/graph/game/efe_shot_004.png", 4, 1, 16, 4, 1},
    {nullptr, 0, 0, 0, 1, 1},
    {"game_files/graph/game/efe_chip_001.png", 4, 1, 16, 4, 2},
    {"game_files/graph/game/efe_chip_002.png", 4, 1, 16, 4, 3},
    {"game_files/graph/game/efe_chip_003.png", 12, 1, 16, 12, 1},
    {"game_files/graph/game/efe_chip_004.png", 12, 1, 16, 12, 1},
    {"game_files/graph/game/efe_jiki_001.png", 10, 3, 32, 30, 3},
    {"game_files/graph/game/efe_jiki_002.png", 10, 3, 32, 30, 3},
    {"game_files/graph/game/efe_jiki_003.png", 7, 1, 32, 7, 2},
    {"game_files/graph/game/efe_jiki_004.png", 8, 1, 32, 8, 3},
    {"game_files/graph/game/efe_sleep_001.png", 6, 1, 16, 6, 12},
    {"game_files/graph/game/efe_sleep_002.png", 6, 1, 16, 6, 12},
    {"game_files/graph/game/efe_fire_001.png", 4, 1, 16, 4, 3},
    {"game_files/graph/game/flash_004.png", 4, 1, 8, 4, 2},
    {"game_files/graph/game/efe_jiki_005.png", 4, 1, 16, 4, 3},
    {"game_files/graph/game/efe_jiki_006.png", 4, 1, 16, 4, 3},
    {"game_files/graph/game/efe_jiki_007.png", 5, 2, 128, 10, 3},
};

}  // namespace

void ResetEffects(Game& g) {
    EffectPool& p = g.effects;
    for (EffectRecord& e : p.records) e = EffectRecord{};
    p.list.Reset();
    p.drawCount[0] = p.drawCount[1] = 0;
}

int LoadEffectGraphics(Game& g) {
    ResetEffects(g);
    // Later passes only reset. A failing sheet returns -1, and the sheets after it stay unloaded.
    if (g.frame.graphicsLoaded) return 0;
    for (int s = 0; s < kEffectSheets; ++s) {
        const SheetInfo& info = kSheets[s];
        if (!info.file) continue;
        if (kit::LoadCells(info.file, info.columns * info.rows, info.columns, info.rows, info.size, info.size,
                           g.effects.sheets[s]) != 0)
            return -1;
    }
    return 0;
}

void SpawnEffect(Game& g, int x, int y, int layer, int sheet) {
    EffectPool& p = g.effects;
    // Unknown sheets, layers other than 0 or 1, and a full pool are ignored.
    if (sheet < 0 || sheet >= kEffectSheets || (layer != 0 && layer != 1)) return;
    const int n = p.list.Take();
    if (n == -1) return;
    const SheetInfo& info = kSheets[sheet];
    EffectRecord& e = p.records[n];
    e.active = 1;
    e.x = x;
    e.y = y;
    e.layer = layer;
    e.sheet = sheet;
    // Starting at frame -1 and tick ticks − 1 makes the first update wrap the tick to 0 and show
    // cell 0.
    e.frame = -1;
    e.frames = info.frames;
    e.ticks = info.ticks;
    e.tick = info.ticks - 1;
    e.graphic = p.sheets[sheet][0];
}

void UpdateEffects(Game& g) {
    EffectPool& p = g.effects;
    p.drawCount[0] = p.drawCount[1] = 0;
    p.list.Walk([&](int i) {
        EffectRecord& e = p.records[i];
        // Each record is listed before it advances, so an ending effect is drawn once more. With 4
        // frames of 3 ticks, cells 0 to 2 show for 3 updates each and cell 3 for 4, then the
        // record is freed.
        p.drawList[e.layer][p.drawCount[e.layer]++] = i;
        e.tick = (e.tick + 1) % e.ticks;
        if (e.tick != 0) return true;
        ++e.frame;
        if (e.frame >= e.frames) {
            e.active = 0;
            e.x = kOffBoard;
            return false;
        }
        e.graphic = p.sheets[e.sheet][e.frame];
        return true;
    });
}

void DrawEffectLayer(const Game& g, int layer) {
    const EffectPool& p = g.effects;
    for (int i = 0; i < p.drawCount[layer]; ++i) {
        const EffectRecord& e = p.records[p.drawList[layer][i]];
        kit::DrawCentred(e.x, e.y, 1.0, e.graphic, false);
    }
}
