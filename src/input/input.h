// The frame's input: pad 1 (keyboard folded in) turned into directions and four actions.
// Levels, not edges: a reader that needs a fresh press keeps its own latch.
#pragma once
#include <cstdint>

struct Game;

// Pad bits.
constexpr uint32_t kPadDown = 0x1, kPadLeft = 0x2, kPadRight = 0x4, kPadUp = 0x8;
constexpr uint32_t PadButton(int n) { return 0x10u << (n - 1); }   // buttons 1..12

struct InputState {
    int32_t actionMask[4] = {};   // pad bit of actions 1..4
    int32_t rawPadBits = 0;
    int32_t horizontal = 0;       // -1 left, +1 right
    int32_t vertical = 0;         // -1 up, +1 down
    int32_t diagonal = 0;         // both directions non-zero
    int32_t action[4] = {};       // 1 while action n + 1 is held
    int32_t keyAssignmentLatch = 0;
};

// Loader: copies the action masks from the configuration and clears the key-assignment latch;
// on the first pass also binds E, left Shift, left Ctrl and Tab to buttons 9..12.
int PrepareInput(Game& g);
// Reads pad 1 into the record; returns the raw bits.
int32_t ReadInput(Game& g);
// The record for a given set of raw bits (the pure part of ReadInput).
void FoldInput(InputState& in, int32_t rawBits);
