// The front end, all in scene 30: the title menu and its sub-screens (the built-in floor list,
// the user floor list, the configuration screen), and the name entry the editor opens.
#pragma once
#include <cstdint>

struct Game;

struct MenuState {
    int32_t unused = 0;
};

// Loaders, in the loading pass's order: title, floor list, configuration screen (after the
// sounds), user floor list, name entry.
int LoadTitle(Game& g);
int LoadFloorList(Game& g);
int LoadConfigScreen(Game& g);
int LoadUserFloorList(Game& g);
int LoadNameEntry(Game& g);

// Scene 30: the title and whichever sub-screen is open.
void UpdateTitle(Game& g);
void DrawTitle(const Game& g);

// Reopens the floor list on the page of `floor` (0: none) with the progress as it stands.
void RefreshFloorList(Game& g, int floor);
// Reads the fifteen user floor files for the user floor list.
void ScanUserFloors(Game& g);

// The name entry, run by the editor in its name state.
void ResetNameEntry(Game& g);
void PresetNameEntry(Game& g, const int32_t name[8]);
int RunNameEntry(Game& g);   // 2 while open, 0 once closed
void DrawNameEntry(const Game& g);
void CommitName(Game& g);
