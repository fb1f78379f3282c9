// How bodies (the player and the enemies) move through the grid: falling speed and the rows a
// fast fall keeps to, the move against the grid in whole pixels and hundredths, and pushing a body
// out of the cells that block it.
#pragma once
#include <cstdint>

#include "floors/cells.h"
#include "floors/directions.h"

struct Game;

// Falling speed in hundredths of a pixel per frame, by the frames already spent falling.
constexpr int FallSpeed(int frames) { return frames < 4 ? 50 : frames < 9 ? 100 : frames < 13 ? 150 : 300; }

// Falling past open space (neither bottom corner of the box in a cell that blocks bodies), a fall
// keeps to the pixel rows that let the feet meet a cell's top exactly: from the rows 1 and 5 of a
// cell it falls 4 pixels, from row 3 it falls 2. Otherwise the speed stands.
template <class G>
inline int AlignFall(const G& g, int left, int right, int bottom, int y, int speed) {
    if (BlocksBodyAt(g, left, bottom) || BlocksBodyAt(g, right, bottom)) return speed;
    const int r = y % 16;   // remainder with the sign of y
    if (r == 1 || r == 5) return 400;
    if (r == 3) return 200;
    return speed;
}

// A body coming to rest keeps whole pixels only.
inline void DropFractions(int32_t& x100, int32_t& y100) {
    x100 = 100 * (x100 / 100);
    y100 = 100 * (y100 / 100);
}

// A whole-pixel position with the fraction of hundredths it had.
constexpr int32_t KeepFraction(int pixel, int32_t hundredths) { return 100 * pixel + hundredths % 100; }

// Stopping feet from above: a cell that blocks bodies, unless it is a gate that lets a fall through.
template <class G>
inline bool StopsFall(const G& g, int x, int y) {
    return BlocksBodyAt(g, x, y) && !GateLetsThrough(KindAt(g, x, y), kDown);
}

enum PushMode { kPushHorizontal = 0, kPushVertical = 1, kPushVerticalLadderTops = 2 };

// Pushes a body out of the cells that block it, after a step in one direction (mode). A corner
// is never pushed out of the cell it already overlapped before the move (old rows and columns).
void PushOutOfCells(const Game& g, int mode, int halfWidth, int up, int down, int oldTop, int oldBottom, int oldLeft,
                    int oldRight, int32_t& x, int32_t& y);

// A body's box about its centre.
struct BodyExtent {
    int halfWidth, up, down;
};

// The rows and columns a box covers.
struct CellSpan {
    int32_t top, bottom, left, right;
};
constexpr CellSpan SpanOf(int x, int y, BodyExtent box) {
    return {RowOf(y - box.up), RowOf(y + box.down), ColumnOf(x - box.halfWidth), ColumnOf(x + box.halfWidth)};
}

// A move against the grid: where the body ends, where it stood after each step before it was
// pushed out, and the cells its box covered.
struct GridMove {
    int32_t x, y, x100, y100;
    int32_t xBeforePush, yBeforePush;
    CellSpan old;     // before the move, with the rows taken again after the vertical step
    CellSpan after;   // at the end
};

// Moves a body by (vx, vy) hundredths of a pixel: first vertically, pushed out of the cells it
// entered in `verticalMode` (kPushVertical or kPushVerticalLadderTops), then horizontally, pushed
// out likewise. The hundredths keep their fraction. Only a step that carries an edge of the box
// into another row or column can be pushed.
inline GridMove MoveAgainstGrid(const Game& g, int verticalMode, BodyExtent box, int32_t x, int32_t y, int32_t x100,
                                int32_t y100, int vx, int vy) {
    GridMove m;
    m.old = SpanOf(x, y, box);
    y100 += vy;
    y = y100 / 100;
    m.yBeforePush = y;
    CellSpan span = SpanOf(x, y, box);
    if (span.top != m.old.top || span.bottom != m.old.bottom) {
        PushOutOfCells(g, verticalMode, box.halfWidth, box.up, box.down, m.old.top, m.old.bottom, m.old.left,
                       m.old.right, x, y);
        span = SpanOf(x, y, box);
    }
    m.old.top = span.top;
    m.old.bottom = span.bottom;
    x100 += vx;
    x = x100 / 100;
    m.xBeforePush = x;
    span = SpanOf(x, y, box);
    if (span.left != m.old.left || span.right != m.old.right) {
        PushOutOfCells(g, kPushHorizontal, box.halfWidth, box.up, box.down, m.old.top, m.old.bottom, m.old.left,
                       m.old.right, x, y);
        span = SpanOf(x, y, box);
    }
    m.x = x;
    m.y = y;
    m.x100 = KeepFraction(x, x100);
    m.y100 = KeepFraction(y, y100);
    m.after = span;
    return m;
}
