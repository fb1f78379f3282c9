// What the cells do about what touched them this frame, and the two ways a floor ends.
#pragma once

struct Game;

// Walks the cell table once, column by column: springs, ice, breakables, clock blocks, gates,
// switches and doors, warps, items, the goal door and the final object; then clears every
// cell's contact flags and sets frozenEnemy from the enemy cell map.
void UpdateFloorCells(Game& g);
// Ends the floor when the player was caught (or reset) and moves the caught player's hop.
void HandleCaught(Game& g);
