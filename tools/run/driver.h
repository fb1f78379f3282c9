// Runs the whole program on the headless host, frame by frame, fed by a replay.
// Used by tools/run and by the tests.
#pragma once
#include <array>
#include <functional>
#include <cstdint>
#include <string>

#include "app/main_loop.h"
#include "input/replay.h"

struct RunResult {
    bool started = false;         // false: the kit did not start
    FrameOutcome outcome = FrameOutcome::kContinue;   // kContinue: still running at the end
    int frames = 0;               // frames run
    int scene = 0;                // scene after the last frame
};

// Where a run starts: from the program's start, or (once the loading pass has reached the title)
// at a built-in floor or at a floor given as a map.
struct RunStart {
    int floor = -1;                  // built-in floor 0..100
    const uint8_t* map = nullptr;    // 315 codes, row by row
    int userSlot = -1;               // user floor 0..14, read from edit_files as the game does
};

// A text map or a replay read from a file; false with "cannot read" or the parse error.
bool ReadTextMapFile(const std::string& path, std::array<uint8_t, 315>& map, std::string& error);
bool ReadReplayFile(const std::string& path, Replay& replay, std::string& error);

// How the floor being played stands: "cleared", "caught", or "playing".
const char* FloorOutcome(const Game& g);

// Starts the program and runs up to maxFrames frames (or until it ends), the replay's step the
// input of each frame (the close button is the headless window's). afterFrame(frame index, game) runs after every frame that did not end
// the program. When the program is still running at the end it is left running: call
// FinishRun to end it (orderly) or leave it to the next StartRun.
// With a floor start, the replay and the frame count begin at the floor's start.
RunResult RunReplay(Game& g, const Replay& replay, int maxFrames,
                    const std::function<void(int, const Game&)>& afterFrame = nullptr,
                    const RunStart& start = RunStart{});
void FinishRun(Game& g, FrameOutcome how = FrameOutcome::kEndOrderly);

// Plays a replay from a floor's start on the game logic alone: the frame's logic (UpdateFrame)
// fed the replay's steps, with no drawing and no pacing (the same states as a full run, far
// faster). The program is started and left running as RunReplay leaves it. Returns the frames
// run; stops early when the scene leaves the floor (the title, the floor list) or the program.
int PlayFloorLogic(Game& g, const Replay& replay, int maxFrames, const RunStart& start,
                   const std::function<void(int, const Game&)>& afterFrame = nullptr);
// The same for a floor just started in a running game (scene intro), as the retry menu or
// StartFloor leave it: many floors played one after another in one program start.
int PlayStartedFloorLogic(Game& g, const Replay& replay, int maxFrames,
                          const std::function<void(int, const Game&)>& afterFrame = nullptr);

const char* OutcomeName(FrameOutcome outcome);
