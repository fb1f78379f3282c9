// The enemy pool and the enemy cell map. The enemies themselves (kinds, behaviours, turrets and
// gunners) arrive with their own change; until then a floor's enemy cells build as empty cells
// and the pieces below are all that play reads of them.
#pragma once
#include <cstdint>

#include "floors/cells.h"
#include "frame/pool_list.h"

struct Game;

constexpr int kEnemyRecords = 64;   // record 0 is the list head

struct EnemyPool {
    PoolList<kEnemyRecords> list;
    // Frozen enemies whose ice cell is each cell (index CellIndex): the floor rules make a cell
    // with a count an ice block that bodies stand on.
    uint8_t cellMap[kCells] = {};
};

void ResetEnemies(Game& g);
// Tests a shot's box against every enemy; a hit clears `active`.
void HitEnemiesWithShot(Game& g, int top, int bottom, int left, int right, int x, int y, int32_t& active);
// A shot swallowed by the burning fire standing in a cell (its occupant).
void HitOccupant(Game& g, int enemyIndex);
// Moves every enemy once a play frame (after the shots, before the floor rules).
void UpdateEnemies(Game& g);
void DrawEnemies(const Game& g);
// An enemy a floor map places at a cell (kinds 0..21; the codes of kinds 22..31 place nothing).
void SpawnFloorEnemy(Game& g, int col, int row, int kind);
// Loader: empties the pool (the enemy sheets come with the enemies).
int LoadEnemyGraphics(Game& g);
