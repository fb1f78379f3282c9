// Runs the whole program on the headless host, frame by frame, fed by a replay.
// Used by tools/run and by the tests.
#pragma once
#include <functional>
#include <string>

#include "frame/main_loop.h"
#include "input/replay.h"

struct RunResult {
    bool started = false;         // false: the kit did not start
    FrameOutcome outcome = FrameOutcome::kContinue;   // kContinue: still running at the end
    int frames = 0;               // frames run
    int scene = 0;                // scene after the last frame
};

// Holds a replay step's input on the headless host.
void HoldReplayStep(const ReplayStep& step);

// Starts the program and runs up to maxFrames frames (or until it ends), holding the replay's
// input for each frame. afterFrame(frame index, game) runs after every frame that did not end
// the program. When the program is still running at the end it is left running: call
// FinishRun to end it (orderly) or leave it to the next StartRun.
RunResult RunReplay(Game& g, const Replay& replay, int maxFrames,
                    const std::function<void(int, const Game&)>& afterFrame = nullptr);
void FinishRun(Game& g, FrameOutcome how = FrameOutcome::kEndOrderly);

const char* OutcomeName(FrameOutcome outcome);
