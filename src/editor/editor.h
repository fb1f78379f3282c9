// The floor editor (scene 60): the fifteen user floors built cell by cell.
#pragma once
#include <cstdint>

struct Game;

struct EditorState {
    int32_t modified = 0;   // 1 once anything differs from the file (the name entry sets it too)
};

int LoadEditor(Game& g);
// Opens user floor `slot` for editing: fileState 0 (no file yet) or 1 (read from its file).
void StartEditor(Game& g, int slot, int fileState);
void UpdateEditor(Game& g);
void DrawEditor(const Game& g);
