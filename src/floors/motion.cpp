/*
 * Pushes a body's box back out of the blocking cells it stepped into. It checks the box's corners
 * and snaps x or y so that the offending edge sits just outside the cell. MoveAgainstGrid calls it
 * once after the vertical step and once after the horizontal step.
 */
#include "floors/motion.h"

#include "frame/game.h"

void PushOutOfCells(const Game& g, int mode, int w, int up, int down, int oldTop, int oldBottom, int oldLeft,
                    int oldRight, int32_t& x, int32_t& y) {
    // A corner counts only outside the cell it occupied before the move.
    const auto counts = [](int px, int py, int oldCol, int oldRow) {
        return ColumnOf(px) != oldCol || RowOf(py) != oldRow;
    };
    // A blocking cell stops a corner unless it is the gate of the way the body moves.
    const auto stops = [&](int px, int py, int dir) {
        return BlocksBodyAt(g, px, py) && !GateLetsThrough(KindAt(g, px, py), dir);
    };
    if (mode == kPushHorizontal) {
        const auto left = [&](bool head) {
            const int px = x - w, py = head ? y - up : y + down;
            if (stops(px, py, kLeft) && counts(px, py, oldLeft, head ? oldTop : oldBottom) &&
                ColumnOf(x - w) != ColumnOf(x + w))
                x = x - (x - w + 8) % 16 + 16;
        };
        const auto right = [&](bool head) {
            const int px = x + w, py = head ? y - up : y + down;
            if (stops(px, py, kRight) && counts(px, py, oldRight, head ? oldTop : oldBottom) &&
                ColumnOf(x - w) != ColumnOf(x + w))
                x = x - (x + w + 8) % 16 - 1;
        };
        // Each call sees x as the earlier calls left it.
        left(true);
        left(false);
        right(true);
        right(false);
        return;
    }
    const auto head = [&](int px, int oldCol) {
        const int py = y - up;
        if (stops(px, py, kUp) && counts(px, py, oldCol, oldTop) && RowOf(y - up) != RowOf(y + down))
            y = y - (y - up) % 16 + 16;
    };
    const auto feet = [&](int px, int oldCol) {
        const int py = y + down;
        // In ladder-tops mode a ladder cell under the feet stops them like a floor, as a frozen
        // enemy does in either vertical mode.
        const bool ladderTop = mode == kPushVerticalLadderTops && KindAt(g, px, py) == kKindLadder;
        if ((stops(px, py, kDown) || FrozenEnemyAt(g, px, py) || ladderTop) && counts(px, py, oldCol, oldBottom) &&
            RowOf(y - up) != RowOf(y + down))
            y = y - (y + down) % 16 - 1;
    };
    head(x - w, oldLeft);
    feet(x - w, oldLeft);
    head(x + w, oldRight);
    feet(x + w, oldRight);
}
