// The editor's inner parts, shared by its files: the cell grid and its rules, the palette's
// fields and the grid cursor.
#pragma once
#include <cstdint>

#include "editor/editor.h"

struct Game;

// ---- The grid (editor_grid.cpp) ---------------------------------------------------------

// chip_004 cells that draw the border and the backgrounds.
constexpr int kChipBorderTop = 43, kChipBorderSideTop = 44, kChipBorderSide = 45, kChipBorderSideBottom = 46;
constexpr int kChipFirstBackground = 80;

constexpr int kBottomRow = kRows - 1;

inline int GridCol(int cursor) { return cursor % kGridColumns + 1; }
inline int GridRow(int cursor) { return cursor / kGridColumns + 1; }
inline bool IsEnemyCode(int code) { return code >= kCodeFirstEnemy && code <= kCodeLastEnemy; }

// The empty floor: open space inside a border, with a wall along the bottom row.
void ResetEditorCells(EditorState& e);
// The cells of a stored map, made into what the editor can keep: the border forced, the bottom
// row holding only walls, hazards and springs, codes the game reads as walls shown as walls,
// and Start, Goal and WarpExit kept only where they first appear in row order (as play does).
// Enemies are counted inside the border.
void LoadEditorCells(EditorState& e, const uint8_t map[kCells]);

enum class Placing { kRefused, kUnchanged, kChanged };
// Places a piece on an editable cell with every rule of the editor: bottom row, enemy limit,
// Start / Goal / WarpExit once. Refused changes nothing.
Placing PlacePiece(EditorState& e, int col, int row, int piece);

// ---- The palette (editor_grid.cpp) ------------------------------------------------------

struct PaletteField {
    enum Kind { kRefused, kPiece, kBackground } kind = kRefused;
    int value = 0;   // the piece's code or the background index
};
PaletteField FieldOfPalette(int field);
// Where the selected-piece marker stands for a piece.
int PaletteFieldOfPiece(int code);

// ---- The grid cursor (grid_cursor.cpp) --------------------------------------------------

// The menu cursor's repeat rules on slot 0, but stopping at the edges, moving while action 1 is
// held, and confirming again on the frame before each repeated move while action 1 is held, so
// that holding action 1 with a direction places a piece on every cell along the way.
void MoveGridCursor(Game& g, int32_t& cursor, int columns, int rows);
