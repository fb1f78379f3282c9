// The grid cursor: the menu cursor's key repeat, made for painting.
#include "editor/editor_parts.h"
#include "frame/game.h"
#include "input/input.h"
#include "menus/menu_cursor.h"
#include "sound/sound.h"

namespace {

// One direction: moves on the frames the key repeat moves. With action 1 held, the frame before
// each repeated move confirms, so the cell about to be left is painted.
void Repeat(int32_t& held, int32_t& count, int32_t& delay, bool pressed, bool painting, int32_t& confirm,
            const auto& move) {
    const RepeatStep step = StepKeyRepeat(held, count, delay, pressed);
    if (step == RepeatStep::kMove) move();
    else if (step == RepeatStep::kNextFrameMoves && painting) confirm = 1;
}

}  // namespace

void MoveGridCursor(Game& g, int32_t& cursor, int columns, int rows) {
    MenuCursorSlot& s = g.cursors[0];
    int32_t& confirm = g.editor.confirm;
    int row = cursor / columns, column = cursor % columns;
    s.horizontal = g.input.horizontal;
    s.vertical = g.input.vertical;
    s.action = g.input.action[0];
    confirm = FreshPress(s.confirmLatch, s.action != 0) ? 1 : 0;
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
