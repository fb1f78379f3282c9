/*
 * Steps copies of the game one frame at a time with a held pad, and converts between replay steps
 * and runs of held pads. RunsOf and StepsFrom cut a replay at frame positions; ReplayOfRuns puts
 * an intro step back in front. PlayRuns and WatchedPlay::Play check for the floor's end before
 * every frame, so no frame is played after it.
 */
#include "floor_runs.h"

#include <algorithm>

#include "app/main_loop.h"
#include "floors/cells.h"
#include "input/input.h"
#include "play/flow.h"

// Each frame gets a fresh input with only the pad set.
void PlayFrame(Game& g, uint32_t pad) {
    FrameInput in;
    in.pad = pad;
    UpdateFrame(g, in);
}

bool FloorEnded(const Game& g) { return g.flow.floorOver != 0 || g.frame.scene != kScenePlay; }

bool FloorWon(const Game& g, bool lastFloor) {
    if (lastFloor) return g.frame.scene == kSceneEnding;
    // The door ends the floor before the player is marked as gone through it; a catch marks
    // the player at once.
    return g.flow.floorOver != 0 && g.player.state != kOutCaught;
}

bool IsLastFloor(const Game& g) {
    for (const CellRecord& c : g.floor.cells)
        if (c.kind == kKindFinalObject) return true;
    return false;
}

bool ToFirstPlayFrame(Game& g) {
    ApplySceneRequest(g.frame);   // a floor started since the last frame begins now
    // At most kIntroFrames + 1 empty frames, stopping as soon as the scene leaves the intro.
    for (int i = 0; i <= kIntroFrames && g.frame.scene == kSceneIntro; ++i) UpdateFrame(g, FrameInput{});
    return g.frame.scene == kScenePlay;
}

// Each step's frames are clipped to [from, to), and neighbours with the same pad merge. For steps
// {10, A}, {5, A}, {8, B} with from 12 and to 20, this yields {A, 3}, {B, 5}.
std::vector<HeldRun> RunsOf(const Replay& replay, int from, int to) {
    std::vector<HeldRun> runs;
    int at = 0;
    for (const ReplayStep& s : replay.steps) {
        const int begin = std::max(at, from), end = to < 0 ? at + s.frames : std::min(at + s.frames, to);
        at += s.frames;
        if (end <= begin) continue;
        if (!runs.empty() && runs.back().pad == s.pad) runs.back().frames += end - begin;
        else runs.push_back({s.pad, end - begin});
    }
    return runs;
}

std::vector<ReplayStep> StepsFrom(const Replay& replay, int from) {
    std::vector<ReplayStep> steps;
    int at = 0;
    for (const ReplayStep& s : replay.steps) {
        const int begin = std::max(at, from);
        at += s.frames;
        if (at <= begin) continue;
        // The cut step keeps all its other fields; only its frame count shrinks.
        ReplayStep cut = s;
        cut.frames = at - begin;
        steps.push_back(cut);
    }
    return steps;
}

Replay ReplayOfRuns(const std::vector<HeldRun>& runs, const std::vector<ReplayStep>& after) {
    Replay replay;
    // An intro step with no pad comes first; runs with zero frames are dropped.
    replay.steps.push_back({kIntroFrames, 0, false, false});
    for (const HeldRun& h : runs)
        if (h.frames > 0) replay.steps.push_back({h.frames, h.pad, false, false});
    replay.steps.insert(replay.steps.end(), after.begin(), after.end());
    return replay;
}

int FramesOf(const std::vector<HeldRun>& runs) {
    int n = 0;
    for (const HeldRun& h : runs) n += h.frames;
    return n;
}

RunsOutcome PlayRuns(Game& g, const std::vector<HeldRun>& runs, size_t first, bool lastFloor, int skip) {
    RunsOutcome out;
    for (size_t r = first; r < runs.size(); ++r)
        for (int f = r == first ? skip : 0; f < runs[r].frames; ++f) {
            if (FloorEnded(g)) {
                out.ended = true;
                out.won = FloorWon(g, lastFloor);
                return out;
            }
            PlayFrame(g, runs[r].pad);
            ++out.frames;
        }
    // When the runs end first, the outcome reports the game as it stands.
    out.ended = FloorEnded(g);
    out.won = FloorWon(g, lastFloor);
    return out;
}

RunsOutcome WatchedPlay::Play(Game& g, const std::vector<HeldRun>& runs, size_t first, bool lastFloor,
                              EventSet& seen, int frameLimit) {
    RunsOutcome out;
    // A reset, so the first Watch only records the starting frame.
    watcher_->started = false;
    watcher_->Watch(g, found_);
    for (size_t r = first; r < runs.size(); ++r)
        for (int f = 0; f < runs[r].frames; ++f) {
            // A negative frameLimit means no limit.
            if (FloorEnded(g) || (frameLimit >= 0 && out.frames >= frameLimit)) {
                out.ended = FloorEnded(g);
                out.won = FloorWon(g, lastFloor);
                return out;
            }
            PlayFrame(g, runs[r].pad);
            ++out.frames;
            found_.clear();
            watcher_->Watch(g, found_);
            // Bits are only added; seen is never cleared here.
            for (const EventRecord& e : found_) seen |= EventSet{1} << static_cast<int>(e.event);
        }
    out.ended = FloorEnded(g);
    out.won = FloorWon(g, lastFloor);
    return out;
}

void SilenceCopy(Game& g) {
    for (int32_t& h : g.sound.music) h = 0;
    g.sound.currentMusic = 0;
}
