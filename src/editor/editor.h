// The floor editor (scene 60): the fifteen user floors built cell by cell.
//
// The editor works on the one user floor record in memory: the name, music and background go
// into it as soon as they change; its map is filled from the editor's cells only on saving.
#pragma once
#include <cstdint>

#include "floors/cells.h"

struct Game;

// What the editor shows, and what it is waiting for.
enum EditorMode : int32_t {
    kEditorMenu = 0, kEditorGrid = 1, kEditorName = 2, kEditorMusic = 3, kEditorLeave = 4,
    kEditorPalette = 5, kEditorRefused = 6,
};

// The menu bar along the top, left to right.
enum EditorEntry : int32_t { kEntryEdit = 0, kEntrySave = 1, kEntryName = 2, kEntryMusic = 3, kEntryLeave = 4 };

// The pieces that exist at most once in a floor.
enum OncePiece : int32_t { kOnceStart = 0, kOnceGoal = 1, kOnceWarpExit = 2, kOncePieces = 3 };

constexpr int kGridColumns = 19;   // editable columns 1..19
constexpr int kGridRows = 14;      // editable rows 1..14
constexpr int kPaletteColumns = 12, kPaletteRows = 6;
constexpr int kMaxEnemies = 30;
constexpr int kMusicChoices = 7;
constexpr int kBackgrounds = 10;

struct EditorCell {
    int32_t code = 0;   // cell code of the stored map
    int32_t chip = 0;   // chip_004 cell drawn for it
};

struct PlacedPiece {
    int32_t placed = 0;
    int32_t col = 0, row = 0;
};

struct EditorGraphics {
    int32_t chip[96] = {};          // chip_004: cell c shows code c; 80..89 backgrounds
    int32_t preview[96] = {};       // chip_004 again, only ever drawn see-through: a picture
                                    // kept at one opacity is never prepared again
    int32_t menuBar[2] = {};        // saved, modified
    int32_t helpBar[2] = {};        // bottom-row pieces, others
    int32_t cursorFrame[8] = {};
    int32_t keyHelp = 0;
    int32_t refused = 0;
    int32_t palette = 0;
    int32_t marker[2] = {};         // selected piece, background
    int32_t musicPanel = 0;
    int32_t dialog = 0;
};

struct EditorState {
    int32_t modified = 0;   // 1 once anything differs from the file (the name entry sets it too)
    int32_t mode = kEditorMenu;
    int32_t entry = 0;            // menu entry 0..4
    int32_t gridCursor = 0;       // 0..265: col = g mod 19 + 1, row = g / 19 + 1
    int32_t paletteCursor = 0;    // 0..71
    int32_t choice = 0;           // leave dialog: 0 keep editing, 1 leave without saving
    int32_t music = 0;            // music choice 0..6 on the music panel
    int32_t piece = 0;            // the selected piece's cell code
    int32_t enemies = 0;          // enemy pieces on the floor
    int32_t slot = 0;             // user floor 0..14 being edited
    int32_t confirm = 0;
    int32_t menuCursorBright = 1;
    int32_t helpBar = 1;          // help bar cell
    int32_t heldLatch[3] = {1, 1, 1};   // actions 2..4: held in the previous frame
    int32_t cursorStep = 0, cursorTimer = 0;     // grid cursor frame animation
    int32_t paletteStep = 0, paletteTimer = 0;   // palette cursor frame animation
    int32_t keyLabel[4] = {};     // button labels of actions 1..4, copied at the start
    PlacedPiece once[kOncePieces];
    EditorCell cells[kCells];     // column by column: CellIndex(col, row)
    EditorGraphics graphics;
};

int LoadEditor(Game& g);
// Opens user floor `slot` for editing: fileState 0 (no file yet) or 1 (read from its file).
void StartEditor(Game& g, int slot, int fileState);
void UpdateEditor(Game& g);
void DrawEditor(const Game& g);

// Every value back to a new, empty floor in the menu (the record too).
void ResetEditor(Game& g);
// Writes the editor's cells into the record's map, row by row.
void StoreEditorGrid(Game& g);
