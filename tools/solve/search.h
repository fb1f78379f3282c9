// The search for an input that clears a floor: a beam search over copies of the game value.
//
// From every kept state each move is tried on one scratch copy: a few frames of held input, or a
// longer move (walk or climb until the cell changes, shoot and wait for the shot, wait until the
// floor's layout changes). A child whose key was seen before is dropped. The children are ranked
// by items taken and then by their distance to the next target over the floor's walking graph;
// at most a few per player cell × items × switch state × ice go on, so the beam keeps variety.
// Only the children that go on are stepped again and kept: memory stays at two layers of states.
// The beam widens (×4) whenever a width fails, until the time limit.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "frame/game.h"

struct HeldRun {
    uint32_t pad = 0;
    int frames = 0;
};

struct SearchOptions {
    int beam = 400;            // first width; widened ×4 on failure
    int maxBeam = 20000;
    int depth = 2000;          // moves per try
    int patience = 80;         // moves without a better best state before the beam widens
    double timeLimit = 60;     // CPU seconds over all tries
    int threads = 1;
    bool lastFloor = false;    // success is the ending beginning, not the door
    bool verbose = false;      // a line on standard error per try
};

struct SearchResult {
    bool solved = false;
    std::vector<HeldRun> input;   // from the first play frame
    int64_t states = 0;           // children stepped
    double cpuSeconds = 0;
    int playFrames = 0;
    int beam = 0;                 // width of the try that ended the search
    std::string stall;            // on failure, where the best state stood
};

// Searches from `start`, a game at its first frame of play (scene play).
SearchResult Search(const Game& start, const SearchOptions& options);
