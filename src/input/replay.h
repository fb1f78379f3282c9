// Replays: the input of a run as text, one line per run of frames: "<frames> <held>", where held
// is "-" or "+"-joined names: L R U D (directions), B1..B12 (buttons), ESC, SPACE.
// '#' starts a comment. Floors, tests, tools and bug reports all speak this format.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "input/input.h"

// One line holds at most kMaxReplayLineFrames frames and a replay at most kMaxReplayFrames in
// all (a little over a year of play at 60 frames a second), so every frame number fits an int32.
constexpr int32_t kMaxReplayLineFrames = 100000000;
constexpr int32_t kMaxReplayFrames = 2147483647;

struct ReplayStep {
    int32_t frames = 0;
    uint32_t pad = 0;        // pad bits held
    bool escape = false;
    bool space = false;
};

// The frame's input a step holds: a replay is fed to the frame as its input, not through a device.
inline FrameInput InputOf(const ReplayStep& step) {
    FrameInput in;
    in.pad = step.pad;
    in.escape = step.escape;
    in.space = step.space;
    return in;
}

struct Replay {
    std::vector<ReplayStep> steps;
    // The frames of every step (a step's negative count taken as 0), at most kMaxReplayFrames.
    int32_t TotalFrames() const;
    // The input held on frame n (0-based); nothing held past the end.
    ReplayStep At(int32_t frame) const;
};

// False with a message naming the line on a malformed replay: a line that is not
// "<frames> <held>", a frame count outside 1..kMaxReplayLineFrames, or counts that add up to more
// than kMaxReplayFrames.
bool ParseReplay(const std::string& text, Replay& out, std::string& error);
std::string FormatReplay(const Replay& replay);
