// The one cursor routine of every menu: moves a cursor over a grid of entries with key repeat
// and detects the confirm press. Two slots keep their own repeat state, so two cursors can run
// on one screen; slot 0 also owns the confirm latch shared by all menus. The key repeat is also
// the editor's grid cursor's.
#pragma once
#include <cstdint>

struct Game;

struct MenuCursorSlot {
    int32_t horizontal = 0, vertical = 0, action = 0;   // this frame's input
    int32_t upHeld = 1, downHeld = 1, leftHeld = 1, rightHeld = 1;
    int32_t confirmLatch = 1;                            // slot 0 only
    int32_t upCount = 0, downCount = 0, leftCount = 0, rightCount = 0;
    int32_t upDelay = 0, downDelay = 0, leftDelay = 0, rightDelay = 0;
};

// The key repeat of one direction: a move at once, again after a first delay, then every second
// frame while the direction is held. kNextFrameMoves marks the frame before each repeated move.
enum class RepeatStep { kNone, kMove, kNextFrameMoves };
RepeatStep StepKeyRepeat(int32_t& held, int32_t& count, int32_t& delay, bool pressed);

// Both slots as after a loading pass: a confirm button still held confirms nothing until it has
// been released once.
void ResetMenuCursors(Game& g);

// cursor = row × columns + column (in/out). Slot 0 writes confirm (1 in the frame of a fresh
// press of action 1); slot 1 only reads it. clamp: 1 stops at the edge, 0 wraps around.
void MoveMenuCursor(Game& g, int slot, int32_t& cursor, int32_t& confirm, int columns, int rows, int clampHorizontal,
                    int clampVertical, int confirmSound);
