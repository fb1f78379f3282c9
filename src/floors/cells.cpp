/*
 * Turns one stored map code into the play record of a cell: the kind, the blocking flags and the
 * chip graphic come from a per-kind look table, then warp exits, final objects and goal doors keep
 * only the first of each on a floor.
 */
#include "floors/cells.h"

#include <cassert>

#include "frame/game.h"
#include "storage/storage.h"

namespace {

struct CellLook {
    int8_t blocksBody, blocksShot;
    int8_t chip;      // chip_001 cell
    int8_t metFlag;   // kind-met flag, -1 none
};

// By kind 0..32. Kinds 24, 25 and 32 (and the border kinds' look) are walls.
constexpr CellLook kLooks[33] = {
    {0, 0, 0, -1},                                                              // 0 empty
    {1, 1, 1, -1},  {1, 1, 2, 0},   {1, 1, 3, 1},   {0, 1, 5, 2},   {0, 1, 6, 3},   // 1..5
    {0, 1, 8, 4},   {1, 1, 10, 5},  {1, 1, 11, 6},                                  // 6..8
    {1, 1, 19, 7},  {1, 1, 21, 7},  {1, 1, 23, 7},  {1, 1, 25, 7},                  // 9..12 gates
    {0, 1, 27, 8},  {1, 1, 29, 8},  {0, 1, 31, 8},  {1, 1, 33, 8},  {0, 1, 35, 8},  {1, 1, 37, 8},  // 13..18
    {1, 0, 39, 9},  {0, 1, 40, 10}, {0, 0, 41, 11}, {0, 0, 43, 11}, {0, 1, 46, -1},  // 19..23
    {1, 1, 1, -1},  {1, 1, 1, -1},  {0, 0, 0, -1},  {0, 0, 0, -1},                  // 24..27
    {1, 1, 48, -1}, {1, 1, 49, -1}, {1, 1, 50, -1}, {1, 1, 51, -1}, {1, 1, 1, -1},  // 28..32
};

}  // namespace

void SetCell(Game& g, int code, int col, int row) {
    assert(col >= 0 && col < kColumns && row >= 0 && row < kRows);
    assert(code >= 0 && code <= 255);   // a byte of a stored map
    FloorState& f = g.floor;
    CellRecord& c = f.cells[CellIndex(col, row)];
    const ChipGraphics& gfx = g.chips;
    // Codes map to kind code − 15, wrapped to a byte: code 20 gives kind 5, while code 2 gives
    // (−13) & 0xFF = 243.
    int kind = code == 0 ? 0 : (code - 15) & 0xFF;
    // Any result of 33 or more, such as 243, falls back to kind 0, so kLooks is never read past
    // its 33 rows.
    if (kind >= 33) kind = 0;
    c.kind = static_cast<uint8_t>(kind);
    const CellLook& look = kLooks[kind];
    c.blocksBody = look.blocksBody;
    c.blocksShot = look.blocksShot;
    c.chip = gfx.chip[look.chip];
    if (look.metFlag >= 0) MarkKindMet(g, look.metFlag);

    switch (kind) {
        case kKindIceToggle:
            c.timer = -1;
            break;
        case kKindWarpExit:
            // Only the first warp exit of a floor counts and sets the exit's rest point; later
            // ones turn into empty cells drawn with chip 0, which relies on `placed` being cleared
            // before each floor is built.
            if (!f.placed[kPlacedWarpExit]) {
                f.placed[kPlacedWarpExit] = 1;
                f.warpExitX = RestX(col);
                f.warpExitY = RestY(row);
            } else {
                c.kind = kKindEmpty;
                c.chip = gfx.chip[0];
            }
            break;
        case kKindFinalObject:
            // A second final object becomes empty and also stops blocking shots.
            if (!f.placed[kPlacedFinalObject]) {
                f.placed[kPlacedFinalObject] = 1;
            } else {
                c.kind = kKindEmpty;
                c.blocksShot = 0;
                c.chip = gfx.chip[0];
            }
            break;
        case kKindGoalDoor:
            // The first goal door is drawn with goalDoor[0]; later ones become empty cells.
            if (!f.placed[kPlacedGoal]) {
                f.placed[kPlacedGoal] = 1;
                c.chip = gfx.goalDoor[0];
            } else {
                c.kind = kKindEmpty;
                c.chip = gfx.chip[0];
            }
            break;
        case kKindItemCell:
            c.chip = gfx.item[0];
            break;
        default:
            break;
    }
}
