// The post-pass that makes a found replay easy to repeat. The search keeps the first input that
// works, so it often leaves on the last frame of a timing window and runs straight into jumps.
// Change by change of input, from the first to the last, the pass finds the window of frames for
// that change (every later change keeping its frame) in which the replay still clears the floor
// with the same kinds of events, and moves the change to the middle of that window; before a jump
// taken from a walk it adds a short stand where the replay still clears. The search's own effort
// figures are not touched: the pass runs after it, on the replay it found.
#pragma once
#include <string>
#include <vector>

#include "floor_runs.h"

struct RelaxOptions {
    int reach = 8;    // frames a change of input is tried earlier and later
    int stand = 12;   // frames of standing tried before a jump taken from a walk (then half)
    int passes = 4;   // passes over the changes at most (a move makes room for the changes before it)
    bool verbose = false;   // a line on standard error per change: its window and the move
};

struct RelaxReport {
    bool cleared = false;     // the replay given clears its floor; if not it is left as it was
    bool keys = false;        // it holds input in the intro, or Escape or Space before the end of
                              // the floor, which runs of pads do not keep: it is left as it was
    int changes = 0;          // changes of input looked at
    int moved = 0;            // moves of a change to the middle of its window, over all passes
    int passes = 0;
    int stands = 0;           // stands added before jumps
    int framesBefore = 0;     // play frames to the end of the floor, before and after
    int framesAfter = 0;
    // The replay header's line: "# relaxed: ...".
    std::string Line() const;
};

// Relaxes play runs that start at `root` (a floor's first frame of play) and clear the floor.
// The runs are cut at the frame the floor ends, before and after.
RelaxReport RelaxRuns(const Game& root, std::vector<HeldRun>& runs, const RelaxOptions& options = {});
// The same on a whole replay from the floor's start (its first kIntroFrames frames are the
// intro): the steps after the end of the floor are kept as they were.
RelaxReport RelaxReplay(const Game& root, Replay& replay, const RelaxOptions& options = {});

// How a replay stands one-frame slips: every change of input up to the end of the floor tried one
// frame earlier and one frame later, every other change keeping its frame; as in the pass, the
// last input may be held `reach` frames longer (the player walks on into the door).
struct ShiftFigure {
    int tried = 0;
    int failed = 0;
    std::vector<int> failedChanges;   // the index of the run whose start slipped, once per slip that fails
};
ShiftFigure OneFrameShifts(const Game& root, const std::vector<HeldRun>& runs, int reach = RelaxOptions{}.reach);
