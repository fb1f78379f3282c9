#include "frame/game.h"
#include "menus/menus.h"

// The front end is being built; until then the title scene is empty.
int LoadTitle(Game&) { return 0; }
int LoadFloorList(Game&) { return 0; }
int LoadConfigScreen(Game&) { return 0; }
int LoadUserFloorList(Game&) { return 0; }
int LoadNameEntry(Game&) { return 0; }
void UpdateTitle(Game&) {}
void DrawTitle(const Game&) {}
void RefreshFloorList(Game&, int) {}
void ScanUserFloors(Game&) {}
void ResetNameEntry(Game&) {}
void PresetNameEntry(Game&, const int32_t*) {}
int RunNameEntry(Game&) { return 0; }
void DrawNameEntry(const Game&) {}
void CommitName(Game&) {}
