/*
 * Loads the play pictures, lays out the status line and draws the intro and play scenes. The
 * status line is one array of items addressed by StatusItem: a label, three digit groups (floor,
 * items taken, item total) of three items each with the ones first, a reset label and the reset
 * key. LoadPlayGraphics places them once; LayOutStatusLine and SetResetKeyGlyph set positions and
 * glyphs at each floor start, and UpdateItemDigits refreshes the taken count. Each Load function
 * resets its state on every call, loads pictures only while graphics are not loaded yet, and
 * returns -1 when a load fails.
 */
#include "play/play_draw.h"

#include "effects/effects.h"
#include "effects/shots.h"
#include "enemies/enemies.h"
#include "floors/cells.h"
#include "floors/floor_start.h"
#include "fonts/fonts.h"
#include "frame/game.h"
#include "kit/kit.h"
#include "menus/menus.h"
#include "play/flow.h"
#include "play/player.h"

namespace {

constexpr int kStatusY = 2;
constexpr int kSeparatorGlyph = 53;   // "/" of the name font
constexpr int kResetKeyX = 310, kResetKeyWideX = 304;
// The retry menu's panel: around the headline at y 88, the arrow at x 112 and the entries.
constexpr int kRetryPanelX = 100, kRetryPanelY = 78;
enum StatusItem { kLabel = 0, kFloorOnes = 1, kSeparator = 4, kTakenOnes = 5, kTotalOnes = 8, kResetLabel = 11,
                  kResetKey = 12 };

void SetDigits(Game& g, int first, int n) {
    for (int k = 0; k < 3; ++k) g.play.status[first + k].handle = g.fonts.numberBright[DigitGlyph(k, n)];
}

// The ones digit goes at onesX, the tens 8 pixels left and the hundreds 16 left; onesX 50 places
// them at 50, 42 and 34.
void PlaceDigits(Game& g, int first, int onesX) {
    for (int k = 0; k < 3; ++k) g.play.status[first + k].x = onesX - 8 * k;
}

// User floors and built-in floor 100 show no number and get their own label cells instead, 2 and
// 1.
bool ShowsFloorNumber(const Game& g) { return !g.floor.userFloor && g.floor.number < 100; }

}  // namespace

// Gives 1..12 when the mask is exactly one bit from 0x10 up to 0x8000, so 0x10 gives 1 and 0x8000
// gives 12. It gives 0 for no bit, several bits or any other single bit.
int ButtonLabelIndex(int32_t mask) {
    for (int n = 1; n <= 12; ++n)
        if (mask == static_cast<int32_t>(0x10u << (n - 1))) return n;
    return 0;
}

int LoadPlayGraphics(Game& g) {
    ClearFloor(g);
    if (g.frame.graphicsLoaded) return 0;
    for (int col = 0; col < kColumns; ++col)
        for (int row = 0; row < kRows; ++row) {
            // Cells are 16 pixels apart, and column 0 sits at x -8, half off the left edge; column
            // 3, row 2 sits at (40, 32).
            g.floor.cells[CellIndex(col, row)].x = 16 * col - 8;
            g.floor.cells[CellIndex(col, row)].y = 16 * row;
        }
    PlayGraphics& p = g.play;
    // Items 0..10 wait at (2, 2) with no picture until LayOutStatusLine places them. Only the
    // separator's glyph is fixed here.
    for (int i = 0; i <= 10; ++i) p.status[i] = {2, kStatusY, 0};
    p.status[kSeparator].handle = g.fonts.nameBright[kSeparatorGlyph];
    p.status[kResetKey] = {kResetKeyX, kStatusY, 0};
    ChipGraphics& c = g.chips;
    if (kit::LoadCells("game_files/graph/game/item_001.png", 4, 4, 1, 16, 16, c.goalDoor) != 0 ||
        kit::LoadCells("game_files/graph/game/item_002.png", 2, 2, 1, 16, 16, c.item) != 0 ||
        kit::LoadCells("game_files/graph/game/chip_001.png", 64, 16, 4, 16, 16, c.chip) != 0 ||
        kit::LoadCells("game_files/graph/game/chip_bg.png", 24, 8, 3, 16, 16, c.background) != 0 ||
        kit::LoadCells("game_files/graph/game/mes_game_001.png", 3, 1, 3, 128, 8, p.statusLabel) != 0)
        return -1;
    p.resetLabel = kit::LoadImage("game_files/graph/menu/mes_reskey_001.png");
    if (p.resetLabel == -1) return -1;
    p.status[kResetLabel] = {214, kStatusY, p.resetLabel};
    if (kit::LoadCells("game_files/graph/game/bg_final.png", 2, 2, 1, 112, 112, p.finalPicture) != 0) return -1;
    return 0;
}

int LoadPlayerGraphics(Game& g) {
    ResetPlayer(g);
    if (g.frame.graphicsLoaded) return 0;
    return kit::LoadCells("game_files/graph/game/char_001.png", 32, 8, 4, 16, 16, g.play.player) == 0 ? 0 : -1;
}

int LoadPauseGraphics(Game& g) {
    ClearPause(g);
    if (g.frame.graphicsLoaded) return 0;
    g.play.pauseSign = kit::LoadImage("game_files/graph/game/mes_pause_001.png");
    return g.play.pauseSign == -1 ? -1 : 0;
}

int LoadRetryGraphics(Game& g) {
    FlowState& f = g.flow;
    f.overCounter = f.retryRow = f.retryConfirm = f.retryEntries = 0;
    ClearPause(g);
    if (g.frame.graphicsLoaded) return 0;
    PlayGraphics& p = g.play;
    p.retryBackdrop = {0, 0, kit::LoadImage("game_files/graph/game/flash_002.png")};
    p.retryThree = {128, 112, kit::LoadImage("game_files/graph/menu/mes_retry_002.png")};
    p.retryTwo = {128, 112, kit::LoadImage("game_files/graph/menu/mes_retry_003.png")};
    p.retryCursor = {112, 112, g.fonts.nameBright[kNameArrow]};
    p.retryHeadline = {136, 88, 0};
    p.retryPanel = {kRetryPanelX, kRetryPanelY, 0};
    if (p.retryBackdrop.handle == -1 || p.retryThree.handle == -1 || p.retryTwo.handle == -1) return -1;
    if (kit::LoadCells("game_files/graph/menu/mes_retry_001.png", 2, 1, 2, 56, 8, p.retryHeadlines) != 0) return -1;
    return kit::LoadCells("game_files/graph/menu/mes_retry_004.png", 2, 1, 2, 136, 84, p.retryPanels) == 0 ? 0 : -1;
}

void SetResetKeyGlyph(Game& g) {
    // A letter is one 8-pixel glyph; the Shift, Ctrl and Tab labels (and the label of a mask
    // that is no button) are 16 pixels wide and stand 6 pixels further left to fit the screen.
    const int index = ButtonLabelIndex(g.input.actionMask[3]);
    g.play.status[kResetKey].handle = ActionKeyLabel(g, 3);
    // Indices 1..9 use x 310; 10..12 and 0 use 304.
    g.play.status[kResetKey].x = index >= 1 && index <= 9 ? kResetKeyX : kResetKeyWideX;
}

void LayOutStatusLine(Game& g) {
    PlayGraphics& p = g.play;
    const FloorState& f = g.floor;
    p.status[kLabel].handle = p.statusLabel[f.userFloor ? 2 : f.number == 100 ? 1 : 0];
    if (ShowsFloorNumber(g)) {
        const int shown = f.number + 1;
        // The floor's ones digit moves right as the shown number grows: floors 0..8 (shown 1..9)
        // put it at x 50, floors 9..98 at 58, and floor 99 (shown 100) at 66.
        PlaceDigits(g, kFloorOnes, 50 + (f.number >= 9 ? 8 : 0) + (f.number >= 99 ? 8 : 0));
        SetDigits(g, kFloorOnes, shown);
    }
    const int total = f.itemTotal;
    // Both groups move right with the total's digit count. A total of 12 puts the separator at
    // 130, the taken ones at 122 and the total ones at 146; a total of 5 gives 122, 114 and 130.
    const int x4 = total >= 100 ? 138 : total >= 10 ? 130 : 122;
    const int x8 = total >= 100 ? 162 : total >= 10 ? 146 : 130;
    p.status[kSeparator].x = x4;
    PlaceDigits(g, kTakenOnes, x4 - 8);
    PlaceDigits(g, kTotalOnes, x8);
    SetDigits(g, kTakenOnes, f.itemsTaken);
    SetDigits(g, kTotalOnes, total);
}

void UpdateItemDigits(Game& g) { SetDigits(g, kTakenOnes, g.floor.itemsTaken); }

void DrawFloorCells(const Game& g, bool withBackground) {
    const FloorState& f = g.floor;
    if (withBackground) {
        // The background and every cell: kept by the kit and drawn again only where a cell
        // changed. It lies at the bottom of the freshly cleared picture.
        kit::BeginLayer();
        // The index wraps at 24, the number of background cells loaded. The final picture appears
        // only on built-in floor 100.
        for (const CellRecord& c : f.cells) kit::Draw(c.x, c.y, g.chips.background[(f.background + c.bgVariant) % 24]);
        if (!f.userFloor && f.number == 100) kit::Draw(104, 64, g.play.finalPicture[f.finalPicture ? 1 : 0]);
    }
    for (const CellRecord& c : f.cells)
        if (withBackground || c.kind == kKindFinalObject || c.kind == kKindGoalDoor) kit::Draw(c.x, c.y, c.chip);
    if (withBackground) kit::EndLayer();
}

namespace {

void DrawStatusLine(const Game& g) {
    for (int i = 0; i < kStatusItems; ++i) {
        // Items 1..3 are skipped when no floor number is shown, so digits left from an earlier
        // floor never appear.
        if (i >= kFloorOnes && i < kSeparator && !ShowsFloorNumber(g)) continue;
        kit::Draw(g.play.status[i].x, g.play.status[i].y, g.play.status[i].handle);
    }
}

void DrawRetryMenu(const Game& g) {
    const PlayGraphics& p = g.play;
    const FlowState& f = g.flow;
    // The backdrop is drawn at opacity 128, and opacity goes back to 255 for the rest of the
    // frame.
    kit::SetOpacity(128);
    kit::Draw(p.retryBackdrop.x, p.retryBackdrop.y, p.retryBackdrop.handle);
    kit::SetOpacity(255);
    kit::Draw(p.retryPanel.x, p.retryPanel.y, p.retryPanels[f.retryEntries == 3 ? 0 : 1]);
    kit::Draw(p.retryHeadline.x, p.retryHeadline.y, p.retryHeadlines[f.headline]);
    // The arrow follows the row, so row 1 is at y 128, level with the second entry of the list
    // drawn from y 112.
    kit::Draw(p.retryCursor.x, 112 + 16 * f.retryRow, p.retryCursor.handle);
    const DrawItem& list = f.retryEntries == 3 ? p.retryThree : p.retryTwo;
    kit::Draw(list.x, list.y, list.handle);
}

}  // namespace

void DrawIntro(const Game& g) {
    DrawFloorCells(g, false);
    DrawEffectLayer(g, 0);
    DrawStatusLine(g);
    DrawFrameRate(g);
}

void DrawPlay(const Game& g) {
    DrawFloorCells(g, true);
    DrawEffectLayer(g, 0);
    DrawEnemies(g);
    const Player& pl = g.player;
    // Masking with 31 keeps the graphic inside the 32 cells loaded for the player.
    kit::DrawCentred(pl.x, pl.y, 1.0, g.play.player[pl.graphic & 31], pl.mirror == 1);
    const CaughtPlayer& cp = g.caughtPlayer;
    kit::DrawCentred(cp.x, cp.y, 1.0, g.play.player[cp.graphic & 31], cp.mirror == 1);
    DrawShots(g);
    DrawEffectLayer(g, 1);
    DrawStatusLine(g);
    DrawFrameRate(g);
    // The retry menu appears only after the 60-frame wait, over the floor that is still drawn; the
    // pause sign blinks on a 30-frame cycle.
    if (g.flow.floorOver && g.flow.overCounter >= kOverFrames) DrawRetryMenu(g);
    if (g.flow.paused && g.flow.pauseBlink < 15) kit::DrawCentred(160, 120, 1.0, g.play.pauseSign, false);
}
