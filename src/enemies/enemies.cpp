#include "enemies/enemies.h"

#include "frame/game.h"

void ResetEnemies(Game& g) {
    g.enemies.list.Reset();
    for (uint8_t& count : g.enemies.cellMap) count = 0;
}

void HitEnemiesWithShot(Game&, int, int, int, int, int, int, int32_t&) {
    // No enemy exists yet to be hit.
}

void HitOccupant(Game&, int) {
    // No fire exists yet to swallow a shot (occupants stay 0).
}

void UpdateEnemies(Game&) {
    // No enemy exists yet to move.
}

void DrawEnemies(const Game&) {
    // No enemy exists yet to draw.
}

void SpawnFloorEnemy(Game&, int, int, int) {
    // Enemies are not in the game yet: their cells build as empty cells.
}

int LoadEnemyGraphics(Game& g) {
    ResetEnemies(g);
    return 0;
}
