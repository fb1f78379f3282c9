#include "driver.h"

#include <SDL.h>

#include "kit/headless/headless.h"

void HoldReplayStep(const ReplayStep& step) {
    kit::headless::HoldPad(step.pad);
    kit::headless::HoldKey(SDL_SCANCODE_ESCAPE, step.escape);
    kit::headless::HoldKey(SDL_SCANCODE_SPACE, step.space);
}

RunResult RunReplay(Game& g, const Replay& replay, int maxFrames,
                    const std::function<void(int, const Game&)>& afterFrame) {
    RunResult r;
    g = Game{};
    HoldReplayStep(replay.At(0));
    if (StartProgram(g) != 0) {
        r.outcome = FrameOutcome::kEndAbrupt;
        return r;
    }
    r.started = true;
    r.outcome = FirstMessages(g);
    while (r.outcome == FrameOutcome::kContinue && r.frames < maxFrames) {
        HoldReplayStep(replay.At(r.frames));
        r.outcome = RunFrame(g);
        r.scene = g.frame.scene;
        if (r.outcome == FrameOutcome::kContinue && afterFrame) afterFrame(r.frames, g);
        ++r.frames;
    }
    if (r.outcome != FrameOutcome::kContinue) FinishProgram(g, r.outcome);
    return r;
}

void FinishRun(Game& g, FrameOutcome how) { FinishProgram(g, how); }

const char* OutcomeName(FrameOutcome outcome) {
    switch (outcome) {
        case FrameOutcome::kContinue: return "running";
        case FrameOutcome::kEndOrderly: return "ended";
        case FrameOutcome::kEndAbrupt: return "ended without saving";
    }
    return "?";
}
