// The hesitation figure of a floor's replay: a player who pauses for a moment (two frames with
// no button held) where they stand, walk or climb, then carries on with the same input. At up to
// `moments` moments spread evenly over the replay's standing, walking and climbing frames, the
// pause is put in and the rest of the replay played on; the figure is how many still clear.
#pragma once
#include <vector>

#include "floor_runs.h"

constexpr int kHesitationFrames = 2;
constexpr int kHesitationMoments = 24;

struct HesitationFigure {
    int tried = 0;     // 0: the replay does not clear, or never stands, walks or climbs
    int cleared = 0;
    std::vector<int> caughtAt;   // the play frames whose pause loses the floor
};

// `runs` start at `root`, a floor's first frame of play.
HesitationFigure Hesitation(const Game& root, const std::vector<HeldRun>& runs, int moments = kHesitationMoments);
