// The four directions a mover heads in, and the one-way gates that let a mover through only in
// their own direction.
#pragma once
#include <cstdint>

#include "floors/cells.h"

enum Direction : int32_t { kUp = 0, kDown = 1, kLeft = 2, kRight = 3 };

constexpr bool IsDirection(int dir) { return dir >= kUp && dir <= kRight; }

// The gate kinds come in the order of the directions.
constexpr int GateOf(int dir) { return int{kKindGateUp} + dir; }
static_assert(GateOf(kUp) == kKindGateUp && GateOf(kDown) == kKindGateDown && GateOf(kLeft) == kKindGateLeft &&
              GateOf(kRight) == kKindGateRight);

// A gate blocks bodies and shots like a wall, except for a mover heading its own way: the up gate
// lets through what moves up, the down gate what falls or moves down, and so on.
constexpr bool GateLetsThrough(int kind, int dir) { return kind == GateOf(dir); }
