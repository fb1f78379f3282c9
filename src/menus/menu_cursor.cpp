/*
 * Moves a menu cursor over a grid and reports a fresh confirm press. The cursor is one number, row
 * × columns + column. StepKeyRepeat times each held direction. MoveMenuCursor keeps the repeat
 * state of all four directions per slot in g.cursors, copies this frame's input into the slot, and
 * lets only slot 0 set confirm. While action 1 is down or a confirm has just come, no direction
 * moves.
 */
#include "menus/menu_cursor.h"

#include "frame/game.h"
#include "input/input.h"
#include "sound/sound.h"

namespace {

constexpr int kFirstRepeatDelay = 20;

// One direction of one axis: calls move on the frames the key repeat moves.
void Repeat(int32_t& held, int32_t& count, int32_t& delay, bool pressed, const auto& move) {
    if (StepKeyRepeat(held, count, delay, pressed) == RepeatStep::kMove) move();
}

}  // namespace

// Timing after a release (delay 20): the first pressed frame moves. Count then climbs, reaching 20
// (kNextFrameMoves), and the 22nd frame moves and sets delay to 1. From then on count alternates 1
// (kNextFrameMoves) and 2 (move), so there is a move every second frame.
RepeatStep StepKeyRepeat(int32_t& held, int32_t& count, int32_t& delay, bool pressed) {
    if (!pressed) {
        held = 0;
        count = 0;
        delay = kFirstRepeatDelay;
        return RepeatStep::kNone;
    }
    if (held == 0) {
        held = 1;
        count = 0;
        return RepeatStep::kMove;
    }
    if (++count > delay) {
        count = 0;
        delay = 1;
        return RepeatStep::kMove;
    }
    return count == delay ? RepeatStep::kNextFrameMoves : RepeatStep::kNone;
}

void ResetMenuCursors(Game& g) {
    for (MenuCursorSlot& s : g.cursors) s = MenuCursorSlot{};
}

void MoveMenuCursor(Game& g, int slot, int32_t& cursor, int32_t& confirm, int columns, int rows, int clampHorizontal,
                    int clampVertical, int confirmSound) {
    MenuCursorSlot& s = g.cursors[slot];
    int row = 0, column = 0;
    if (cursor != 0) {
        row = cursor / columns;
        column = cursor % columns;
    }
    s.horizontal = g.input.horizontal;
    s.vertical = g.input.vertical;
    s.action = g.input.action[0];
    if (slot == 0) {
        confirm = FreshPress(s.confirmLatch, s.action != 0) ? 1 : 0;
        if (confirm == 1 && confirmSound == 1) RequestEffect(g, kSfxMenuConfirm);
    }
    if (!s.action && confirm != 1) {
        const int h = s.horizontal, v = s.vertical;
        Repeat(s.rightHeld, s.rightCount, s.rightDelay, h > 0, [&] {
            if (column < columns - 1 || clampHorizontal == 0) {
                column = (column + h) % columns;
                RequestEffect(g, kSfxMenuMove);
            }
        });
        Repeat(s.leftHeld, s.leftCount, s.leftDelay, h < 0, [&] {
            if (column > 0 || clampHorizontal == 0) {
                // Adding columns − 1 keeps the modulo non-negative: with 12 columns and no clamp,
                // left from column 0 wraps to 11.
                column = (column + columns - 1) % columns;
                RequestEffect(g, kSfxMenuMove);
            }
        });
        Repeat(s.downHeld, s.downCount, s.downDelay, v > 0, [&] {
            if (row < rows - 1 || clampVertical == 0) {
                row = (row + v) % rows;
                RequestEffect(g, kSfxMenuMove);
            }
        });
        Repeat(s.upHeld, s.upCount, s.upDelay, v < 0, [&] {
            if (row > 0 || clampVertical == 0) {
                row = (row + rows - 1) % rows;
                RequestEffect(g, kSfxMenuMove);
            }
        });
    }
    cursor = row * columns + column;
}
