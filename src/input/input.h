// The frame's input: pad 1 (keyboard folded in) turned into directions and four actions.
//
// Each frame begins with one FrameInput: what the player holds on this frame, built once by the
// host from its devices (ReadDevices) or by a replay from its line. The frame passes it on;
// nothing else reads a device. Levels, not edges: a screen that needs a fresh press keeps its
// own latch (FreshPress), armed only while that screen runs.
#pragma once
#include <cstdint>

struct Game;

// Pad bits.
constexpr uint32_t kPadDown = 0x1, kPadLeft = 0x2, kPadRight = 0x4, kPadUp = 0x8;
constexpr uint32_t PadButton(int n) { return 0x10u << (n - 1); }   // buttons 1..12

// The buttons of actions 1..4 on a fresh install and after "restore the defaults".
constexpr int32_t kDefaultActionMask[4] = {PadButton(1), PadButton(2), PadButton(3), PadButton(4)};

// What the player holds on one frame.
struct FrameInput {
    uint32_t pad = 0;            // pad 1's bits, keyboard folded in
    bool escape = false;         // Escape: the game ends, saving its settings
    bool space = false;          // Space: the loading pass runs again
    bool closeRequest = false;   // the window's close button was pressed since the last frame
};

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
// The devices, read once at the start of a frame: the pad (keyboard and first game controller),
// Escape, Space and the close button (which this read takes).
FrameInput ReadDevices();
// Folds the frame's pad into the record; returns the raw bits.
int32_t ReadInput(Game& g, const FrameInput& in);
// The record for a given set of raw bits (the pure part of ReadInput).
void FoldInput(InputState& in, int32_t rawBits);

// A fresh press: true on the first frame `held` is seen after a frame it was not. The latch is 1
// while the press lasts; a latch set to 1 ahead (as after loading) ignores a press already held.
inline bool FreshPress(int32_t& latch, bool held) {
    if (!held) {
        latch = 0;
        return false;
    }
    if (latch != 0) return false;
    latch = 1;
    return true;
}
