// Replays: the input of a run as text, one line per run of frames: "<frames> <held>", where held
// is "-" or "+"-joined names: L R U D (directions), B1..B12 (buttons), ESC, SPACE.
// '#' starts a comment. Floors, tests, tools and bug reports all speak this format.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ReplayStep {
    int32_t frames = 0;
    uint32_t pad = 0;        // pad bits held
    bool escape = false;
    bool space = false;
};

struct Replay {
    std::vector<ReplayStep> steps;
    int32_t TotalFrames() const;
    // The input held on frame n (0-based); nothing held past the end.
    ReplayStep At(int32_t frame) const;
};

// False with a message naming the line on a malformed replay.
bool ParseReplay(const std::string& text, Replay& out, std::string& error);
std::string FormatReplay(const Replay& replay);
