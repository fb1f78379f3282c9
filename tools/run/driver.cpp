/*
 * Drives the game on the headless host. RunReplay resets the game and starts the program. With a
 * floor start it steps the program to the title and starts the floor there. It then feeds one
 * replay step per frame and reports how the run stands. PlayFloorLogic reaches a started floor
 * through a zero-frame RunReplay and hands over to PlayStartedFloorLogic, which calls only
 * UpdateFrame while the scene is intro, play or ending. FinishRun ends a run left going, and the
 * two file readers add a read error in front of ParseTextMap and ParseReplay.
 */
#include "driver.h"

#include <SDL.h>

#include <fstream>
#include <sstream>

#include "floors/floor_start.h"
#include "kit/headless/headless.h"
#include "input/input.h"
#include "ending/ending.h"
#include "floors/legend.h"
#include "play/flow.h"

RunResult RunReplay(Game& g, const Replay& replay, int maxFrames,
                    const std::function<void(int, const Game&)>& afterFrame, const RunStart& start) {
    RunResult r;
    // Resetting to a fresh Game keeps each run free of whatever the previous run left in g.
    g = Game{};
    if (StartProgram(g) != 0) {
        r.outcome = FrameOutcome::kEndAbrupt;
        return r;
    }
    r.started = true;
    r.outcome = FirstMessages(g);
    if (start.floor >= 0 || start.map || start.userSlot >= 0) {
        // At most 100 frames with no input are spent reaching the title; if it is not reached, no
        // floor is started and the replay runs on from wherever the program stands.
        for (int i = 0; i < 100 && r.outcome == FrameOutcome::kContinue && g.frame.scene != kSceneTitle; ++i)
            r.outcome = RunFrame(g, FrameInput{});
        if (g.frame.scene == kSceneTitle) {
            if (start.map) StartFloorWithMap(g, start.map);
            else if (start.userSlot >= 0) StartFloor(g, start.userSlot, 1);
            else StartFloor(g, start.floor, 0);
            ApplySceneRequest(g.frame);   // between frames: the floor's intro begins at once
        }
    }
    // With maxFrames 0 this loop is skipped and the program is left at the floor's start, which
    // PlayFloorLogic and StartAtTitle rely on.
    while (r.outcome == FrameOutcome::kContinue && r.frames < maxFrames) {
        // The replay holds the buttons and keys; the window's close button is still the window's.
        FrameInput in = InputOf(replay.At(r.frames));
        in.closeRequest = ReadDevices().closeRequest;
        r.outcome = RunFrame(g, in);
        r.scene = g.frame.scene;
        if (r.outcome == FrameOutcome::kContinue && afterFrame) afterFrame(r.frames, g);
        ++r.frames;
    }
    // Only an ending outcome is finished here; a run still at kContinue is left for the caller.
    if (r.outcome != FrameOutcome::kContinue) FinishProgram(g, r.outcome);
    return r;
}

void FinishRun(Game& g, FrameOutcome how) { FinishProgram(g, how); }

const char* FloorOutcome(const Game& g) {
    if (!g.flow.floorOver) return "playing";
    // Any floor end other than kOutCleared reads as caught.
    return g.player.state == kOutCleared ? "cleared" : "caught";
}

const char* OutcomeName(FrameOutcome outcome) {
    switch (outcome) {
        case FrameOutcome::kContinue: return "running";
        case FrameOutcome::kEndOrderly: return "ended";
        case FrameOutcome::kEndAbrupt: return "ended without saving";
    }
    // Reached only for a value outside the three named outcomes.
    return "?";
}

int PlayFloorLogic(Game& g, const Replay& replay, int maxFrames, const RunStart& start,
                   const std::function<void(int, const Game&)>& afterFrame) {
    const RunResult r = RunReplay(g, Replay{}, 0, nullptr, start);
    // Zero frames when the program did not start or ended before the floor began.
    if (!r.started || r.outcome != FrameOutcome::kContinue) return 0;
    return PlayStartedFloorLogic(g, replay, maxFrames, afterFrame);
}

int PlayStartedFloorLogic(Game& g, const Replay& replay, int maxFrames,
                          const std::function<void(int, const Game&)>& afterFrame) {
    ApplySceneRequest(g.frame);   // a floor started since the last frame begins now
    int frame = 0;
    for (; frame < maxFrames; ++frame) {
        const int scene = g.frame.scene;
        // Any other scene, such as the title or the floor list, ends the loop, so the count
        // returned is the frames actually updated.
        if (scene != kSceneIntro && scene != kScenePlay && scene != kSceneEnding) break;
        UpdateFrame(g, InputOf(replay.At(frame)));
        if (afterFrame) afterFrame(frame, g);
    }
    return frame;
}

namespace {

bool ReadText(const std::string& path, std::string& text) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    text = s.str();
    // Success is the input stream's state, which records a failed open; an empty file still counts
    // as read.
    return static_cast<bool>(in);
}

}  // namespace

bool ReadTextMapFile(const std::string& path, std::array<uint8_t, 315>& map, std::string& error) {
    std::string text;
    if (!ReadText(path, text)) {
        error = "cannot read";
        return false;
    }
    return ParseTextMap(text, map, error);
}

bool ReadReplayFile(const std::string& path, Replay& replay, std::string& error) {
    std::string text;
    if (!ReadText(path, text)) {
        error = "cannot read";
        return false;
    }
    return ParseReplay(text, replay, error);
}
