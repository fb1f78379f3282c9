// Starting a floor, built-in or user-made: reset play, build the floor's grid (floors/) with the
// player and the enemies placed, choose music and background, lay out the status line, then the
// intro.
#pragma once
#include <cstdint>

struct Game;

// userFloor 0: built-in floor number (clamped to 0..100); 1: user floor slot 0..14.
void StartFloor(Game& g, int number, int userFloor);
void BuildFloor(Game& g, int number, int userFloor);
// Starts a floor from a map of 315 codes (row by row) as if it were built-in floor 0: for tests,
// tools and bug reports. A retry restarts built-in floor 0.
void StartFloorWithMap(Game& g, const uint8_t* map);
