// A floor's play input as runs of held pads, played on copies of the game value: the part of a
// replay after the intro, where it ends the floor, and the same frame step the search takes.
// Shared by the search's post-pass (relax.h), the hesitation figure (hesitation.h), floortool
// and the floor tests.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "events.h"
#include "frame/game.h"
#include "input/input.h"
#include "input/replay.h"
#include "search.h"

constexpr uint32_t kJumpPad = PadButton(2);   // the jump, as the search presses it

// One play frame with the pad held.
void PlayFrame(Game& g, uint32_t pad);
// The floor is over (cleared or caught), or the scene left play.
bool FloorEnded(const Game& g);
// Cleared: through the door; on the last floor, the ending has begun.
bool FloorWon(const Game& g, bool lastFloor);
// The floor holds the final object: it is won by starting the ending.
bool IsLastFloor(const Game& g);
// Runs the intro of a floor just started (scene intro) on the logic: false if play did not begin.
bool ToFirstPlayFrame(Game& g);
// A copy of a game in play that the post-pass and figures step: it holds no music handle, so
// nothing it does stops or starts the music of the game it was copied from.
void SilenceCopy(Game& g);

// The frames of a replay from `from` to `to` (to < 0: its end) as runs of held pads.
std::vector<HeldRun> RunsOf(const Replay& replay, int from, int to = -1);
// A replay from a floor's start: the intro, the play runs, then `after`.
Replay ReplayOfRuns(const std::vector<HeldRun>& runs, const std::vector<ReplayStep>& after);
// The steps of a replay from frame `from` on (the first one cut to start there).
std::vector<ReplayStep> StepsFrom(const Replay& replay, int from);
int FramesOf(const std::vector<HeldRun>& runs);

// How playing a replay's runs ended.
struct RunsOutcome {
    bool won = false;
    bool ended = false;   // cleared or caught
    int frames = 0;       // frames played (to the end of the floor, when it ended)
};

// Plays runs[first..] from g (changed) until the floor ends or the runs do; `skip` frames of
// runs[first] are taken as already played.
RunsOutcome PlayRuns(Game& g, const std::vector<HeldRun>& runs, size_t first, bool lastFloor, int skip = 0);

// The set of events seen in a run, as bits of GameEvent.
using EventSet = uint64_t;
static_assert(static_cast<int>(GameEvent::kCount) <= 64);

// Plays like PlayRuns and adds the events of every frame to `seen`.
class WatchedPlay {
public:
    WatchedPlay() : watcher_(std::make_unique<EventWatcher>()) {}
    RunsOutcome Play(Game& g, const std::vector<HeldRun>& runs, size_t first, bool lastFloor, EventSet& seen,
                     int frameLimit = -1);

private:
    std::unique_ptr<EventWatcher> watcher_;
    std::vector<EventRecord> found_;
};
