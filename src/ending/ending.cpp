#include "ending/ending.h"

#include "frame/game.h"

// The ending is being built; until then scene 90 shows nothing.
int LoadEnding(Game&) { return 0; }
void UpdateEnding(Game&) {}
void DrawEnding(const Game&) {}
