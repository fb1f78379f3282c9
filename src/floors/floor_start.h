// Building a floor's grid: the cell table from the map in the work area, and the values a floor
// start clears. Starting a floor (resetting play, placing the player and the enemies, the status
// line, the intro) belongs to play: play/floor_start.h.
#pragma once
#include <cstdint>

struct Game;

// Who is placed where the map has a start or an enemy, called in the order the grid is read
// (row by row): the floor itself knows nothing of players or enemies.
struct GridPlacement {
    void (*start)(Game& g, int col, int row);
    void (*enemy)(Game& g, int col, int row, int kind);
};

// Turns g.floor.map into the cell table: the border, the goal door, the items counted; the first
// start cell and every enemy code become empty cells, handed to `place` first.
void BuildGrid(Game& g, const GridPlacement& place);
void ClearFloor(Game& g);
// The music group of built-in floor n: by tens, with the hardest floors in group 6.
int MusicGroupOf(int n);

// Starting a floor lives in play (play/floor_start.h); declared here too for the code that has
// always found it here.
void StartFloor(Game& g, int number, int userFloor);
void BuildFloor(Game& g, int number, int userFloor);
void StartFloorWithMap(Game& g, const uint8_t* map);
