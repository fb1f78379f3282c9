#include "editor/editor.h"

#include "frame/game.h"

// The editor is being built; until then scene 60 shows nothing.
int LoadEditor(Game&) { return 0; }
void StartEditor(Game&, int, int) {}
void UpdateEditor(Game&) {}
void DrawEditor(const Game&) {}
