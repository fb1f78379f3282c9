// The grid cursor: the menu cursor's key repeat, made for painting.
#include "editor/editor_parts.h"
#include "frame/game.h"
#include "sound/sound.h"

namespace {

constexpr int kFirstRepeatDelay = 20;

// One direction: moves at once, again after the delay, then every second frame. With action 1
// held, the frame before each repeated move confirms, so the cell about to be left is painted.
void Repeat(int32_t& held, int32_t& count, int32_t& delay, bool pressed, bool painting, int32_t& confirm,
            const auto& move) {
    if (!pressed) {
        held = 0;
        count = 0;
        delay = kFirstRepeatDelay;
        return;
    }
    if (held == 0) {
        held = 1;
        move();
        count = 0;
    } else if (++count > delay) {
        move();
        count = 0;
        delay = 1;
    } else if (count == delay && painting) {
        confirm = 1;
    }
}

}  // namespace

void MoveGridCursor(Game& g, int32_t& cursor, int columns, int rows) {
    MenuCursorSlot& s = g.cursors[0];
    int32_t& confirm = g.editor.confirm;
    int row = cursor / columns, column = cursor % columns;
    s.horizontal = g.input.horizontal;
    s.vertical = g.input.vertical;
    s.action = g.input.action[0];
    confirm = 0;
    if (s.action) {
        if (s.confirmLatch == 0) {
            s.confirmLatch = 1;
            confirm = 1;
        }
    } else {
        s.confirmLatch = 0;
    }
    const bool painting = s.action != 0;
    const int h = s.horizontal, v = s.vertical;
    const auto step = [&](int& value, int delta, int limit) {
        const int next = value + delta;
        if (next < 0 || next >= limit) return;
        value = next;
        RequestEffect(g, kSfxMenuMove);
    };
    Repeat(s.rightHeld, s.rightCount, s.rightDelay, h > 0, painting, confirm, [&] { step(column, 1, columns); });
    Repeat(s.leftHeld, s.leftCount, s.leftDelay, h < 0, painting, confirm, [&] { step(column, -1, columns); });
    Repeat(s.downHeld, s.downCount, s.downDelay, v > 0, painting, confirm, [&] { step(row, 1, rows); });
    Repeat(s.upHeld, s.upCount, s.upDelay, v < 0, painting, confirm, [&] { step(row, -1, rows); });
    cursor = row * columns + column;
}
