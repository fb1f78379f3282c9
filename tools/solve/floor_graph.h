// How far each cell of a floor is from the nearest cell the player wants next, walking the floor
// as a player would: along the ground, falling, jumping a cell up or a gap across, up and down
// ladders, high off springs, through warps and one-way gates in their direction. Things the
// player can change cost extra instead of blocking: a clock block that will open, a block to
// break, ice to thaw, a closed door (a switch opens it), and climbing where no step is yet (an
// enemy frozen there would make one). The search uses it as its sense of direction.
#pragma once
#include <cstdint>

#include "frame/game.h"

constexpr int kFar = 30000;   // no way at all

struct DistanceField {
    int16_t cost[kCells];     // per cell (CellIndex), in half steps; kFar when unreachable
};

// The cells the player wants next: the items left, else the goal door; on the last floor the
// cells from which a shot reaches the final object.
void FindTargets(const Game& g, bool target[kCells]);
// Costs from every cell to the nearest target.
void BuildDistanceField(const Game& g, const bool target[kCells], DistanceField& out);
// A hash of everything the field depends on, to reuse a field while the floor looks the same.
uint64_t LayoutKey(const Game& g);
