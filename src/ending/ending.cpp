/*
 * Loads the ending's pictures and steps its sequence one frame at a time. UpdateEnding gives the
 * phase's frame count to that phase's step, which may change the phase and set the next count. It
 * then animates the character and, in phases 1 and 2, the effects. The run resets on every load,
 * but the pictures load only when graphics were not loaded before.
 */
#include "ending/ending.h"

#include "effects/effects.h"
#include "ending/ending_steps.h"
#include "frame/game.h"
#include "kit/kit.h"

namespace {

// Stops at the first picture that fails, leaving the later ones unloaded.
int LoadPictures(EndingPictures& p) {
    const auto one = [](const char* path, int32_t& out) {
        out = kit::LoadImage(path);
        return out == -1 ? -1 : 0;
    };
    if (one("game_files/graph/game/flash_001.png", p.white) != 0 ||
        one("game_files/graph/game/flash_003.png", p.glow) != 0 ||
        one("game_files/graph/game/bg_end_001.png", p.background) != 0 ||
        kit::LoadCells("game_files/graph/game/bg_house.png", kHouseCells, 2, 4, 128, 72, p.house) != 0 ||
        kit::LoadCells("game_files/graph/game/char_002.png", 3, 3, 1, 32, 40, p.character) != 0 ||
        kit::LoadCells("game_files/graph/game/efe_break_001.png", 12, 4, 3, 16, 16, p.debris) != 0 ||
        kit::LoadCells("game_files/graph/game/mes_end_001.png", kStripCells, 1, kStripCells, 132, 12, p.strip) != 0 ||
        one("game_files/graph/game/flash_002.png", p.centred[0]) != 0 ||
        one("game_files/graph/game/mes_end_002.png", p.centred[1]) != 0 ||
        one("game_files/graph/game/mes_end_003.png", p.centred[2]) != 0)
        return -1;
    return 0;
}

// The character walks in place once it has arrived: a new picture every eight frames.
void AnimateCharacter(Game& g) {
    EndingRun& e = g.ending.run;
    if (!e.character.visible) return;
    // Three pictures of eight frames each, so a full walk takes 24 frames.
    e.characterCounter = (e.characterCounter + 1) % 8;
    if (e.characterCounter == 0) e.characterFrame = (e.characterFrame + 1) % 3;
    e.character.graphic = g.ending.pictures.character[e.characterFrame];
}

}  // namespace

int LoadEnding(Game& g) {
    EndingState& s = g.ending;
    s.run = EndingRun{};
    if (!g.frame.graphicsLoaded && LoadPictures(s.pictures) != 0) return -1;
    s.run.background.graphic = s.pictures.background;
    s.run.house.graphic = s.pictures.house[0];
    s.run.stripGraphic = s.pictures.strip[0];
    return 0;
}

void UpdateEnding(Game& g) {
    EndingRun& e = g.ending.run;
    const int t = e.timer;
    // Phase 0 ends by setting next to 0, so the next phase's first update reads t = 1.
    int next = t;   // what the timer becomes before the closing + 1
    switch (e.phase) {
        case 0: UpdateFinalFloor(g, t, next); break;
        case 1: UpdateHouseArrival(g, t, next); break;
        case 2: UpdateHouseBurst(g, t, next); break;
        case 3: UpdateMessageStrip(g, t, next); break;
        case 4: UpdateFinalMessage(g, t, next); break;
        default: UpdateClosing(g, t, next); break;
    }
    // Runs after the phase step, which may have just made the character visible.
    AnimateCharacter(g);
    if (e.phase == 1 || e.phase == 2) UpdateEffects(g);
    e.timer = next + 1;
}
