// The user floor list: the fifteen floors of edit_files with their names and clear marks, in a
// play mode (start a floor) and an edit mode (open it in the editor).
#include "editor/editor.h"
#include "floors/floor_start.h"
#include "floors/user_floor_file.h"
#include "frame/game.h"
#include "kit/kit.h"
#include "menus/front_end.h"
#include "menus/menus.h"

namespace {

// The back entry sits below the last floor row. The row cursor has kUserFloorRows + 1 positions,
// and this one has no slot in rows, so any read of rows must test for it first.
constexpr int kBackRow = kUserFloorRows;
constexpr int kRowY = 44;
// Row 3, for example, sits at 44 + 3 × 12 = 80; the cursor arrow uses the same formula.
constexpr int kRowSpacing = 12;
constexpr int kEditorMusicSlot = 7;

// ScanUserFloors sets this from the file's marker: the missing marker gives kNoFile, the valid
// marker kValid, and any other value kInvalid.
enum FileState : int32_t { kNoFile = 0, kValid = 1, kInvalid = 2 };
enum Mode : int32_t { kPlay = 0, kEdit = 1 };

int RowY(int row) { return kRowY + kRowSpacing * row; }

// Confirming the row does something in this mode.
bool RowActs(int fileState, int mode) { return fileState == kValid || (fileState == kNoFile && mode == kEdit); }

// Picks one of the four cells of the state label: 0 for a valid file, 3 for an invalid one, and
// for a missing file 1 in edit mode or 2 in play mode.
int StateLabelCell(int fileState, int mode) {
    if (fileState == kValid) return 0;
    if (fileState == kInvalid) return 3;
    return mode == kEdit ? 1 : 2;
}

// Rebuilds every row's handles from its file state and the mode, so it has to run after each scan
// and mode change. A row is bright when confirming it would act. It shows its slot plus one, so
// slot 9 gets tens digit 1 and ones digit 0.
void RefreshRows(Game& g) {
    UserFloorListState& l = g.menus.userList;
    for (int i = 0; i < kUserFloorRows; ++i) {
        UserFloorRow& row = l.rows[i];
        const bool bright = RowActs(row.fileState, l.mode);
        row.rowMarker.handle = l.rowMarker[bright ? 0 : 1];
        const int32_t* digits = bright ? g.fonts.numberBright : g.fonts.numberDim;
        row.tens.handle = digits[(i + 1) / 10];
        row.ones.handle = digits[(i + 1) % 10];
        row.stateLabel.handle = l.stateLabel[StateLabelCell(row.fileState, l.mode)];
        int mark = 0;
        // The clear count is clamped to 0..2; rows without a valid file get mark 0.
        if (row.fileState == kValid) mark = row.clearCount < 0 ? 0 : row.clearCount > 2 ? 2 : row.clearCount;
        row.mark.handle = l.clearMark[mark];
    }
}

}  // namespace

// Resets the cursor, mode and scan flag on every call. It loads the pictures, places the rows and
// scans the files only while graphics are not loaded yet.
int LoadUserFloorList(Game& g) {
    UserFloorListState& l = g.menus.userList;
    l.row = 0;
    l.confirm = 0;
    l.mode = kPlay;
    l.scanned = 0;
    l.cursor = {64, kRowY, g.fonts.nameBright[kNameArrow]};
    if (!g.frame.graphicsLoaded) {
        const int32_t heading = kit::LoadImage("game_files/graph/menu/mes_edit_001.png");
        if (heading == -1) return -1;
        if (kit::LoadCells("game_files/graph/menu/mes_edit_002.png", 2, 1, 2, 64, 8, l.modeLabel) != 0) return -1;
        const int32_t back = kit::LoadImage("game_files/graph/menu/mes_floor_002.png");
        if (back == -1) return -1;
        if (kit::LoadCells("game_files/graph/menu/mes_edit_003.png", 2, 1, 2, 72, 8, l.rowMarker) != 0 ||
            kit::LoadCells("game_files/graph/menu/mes_edit_004.png", 4, 1, 4, 96, 8, l.stateLabel) != 0 ||
            kit::LoadCells("game_files/graph/menu/font_stone_002.png", 3, 3, 1, 8, 8, l.clearMark) != 0)
            return -1;
        l.heading = {120, 8, heading};
        l.back = {80, 224, back};
        l.modeItem = {128, 30, 0};
        for (int i = 0; i < kUserFloorRows; ++i) {
            UserFloorRow& row = l.rows[i];
            const int y = RowY(i);
            row.rowMarker = {80, y, 0};
            row.tens = {120, y, 0};
            row.ones = {128, y, 0};
            row.stateLabel = {160, y, 0};
            for (int k = 0; k < kNameLength; ++k) row.glyphs[k] = {160 + 8 * k, y, 0};
            row.mark = {232, y, 0};
        }
        ScanUserFloors(g);
    }
    l.modeItem.handle = l.modeLabel[kPlay];
    RefreshRows(g);
    return 0;
}

void ScanUserFloors(Game& g) {
    UserFloorListState& l = g.menus.userList;
    // Reading replaces the one record in memory; whoever holds a floor there keeps it.
    const UserFloorRecord kept = g.userFloor;
    for (int i = 0; i < kUserFloorRows; ++i) {
        ReadUserFloorFile(g, i);
        UserFloorRow& row = l.rows[i];
        const UserFloorRecord& r = g.userFloor;
        row.marker = r.marker;
        row.clearCount = r.clearCount;
        for (int k = 0; k < kNameLength; ++k) row.name[k] = r.name[k];
        row.fileState = r.marker == kUserFloorMissing ? kNoFile : r.marker == kUserFloorValid ? kValid : kInvalid;
        // NameGlyph turns a code outside the name cells into handle 0, and rows without a valid
        // file get 0 for every glyph.
        for (int k = 0; k < kNameLength; ++k)
            row.glyphs[k].handle = row.fileState == kValid ? NameGlyph(g, row.name[k], true) : 0;
    }
    g.userFloor = kept;
    l.scanned = 1;
    RefreshRows(g);
}

// The first MoveMenuCursor call steers the mode and the second steers the row, both with
// l.confirm. Every path out of the list sets scanned to 0, so the files are read again the next
// time the list opens.
void UpdateUserFloorList(Game& g) {
    UserFloorListState& l = g.menus.userList;
    if (l.scanned == 0) ScanUserFloors(g);
    MoveMenuCursor(g, 0, l.mode, l.confirm, 2, 1, 1, 1, 0);
    l.modeItem.handle = l.modeLabel[l.mode == kEdit ? 1 : 0];
    l.cursor.y = RowY(l.row);
    MoveMenuCursor(g, 1, l.row, l.confirm, 1, kUserFloorRows + 1, 1, 0, 0);

    if (l.confirm == 1) {
        RequestEffect(g, kSfxMenuConfirm);
        // Reading the back row as kNoFile keeps the index inside rows.
        const int state = l.row < kBackRow ? l.rows[l.row].fileState : kNoFile;
        // Setting the title's subScreen to 0 hands control back to UpdateTitle, which puts its own
        // cursor on the first entry.
        if (l.row == kBackRow) {
            l.row = 0;
            l.mode = kPlay;
            l.scanned = 0;
            l.cursor.y = kRowY;
            l.modeItem.handle = l.modeLabel[kPlay];
            g.menus.title.subScreen = 0;
        } else if (l.mode == kPlay && state == kValid) {
            StartFloor(g, l.row, 1);
            l.scanned = 0;
        } else if (l.mode == kEdit && state != kInvalid) {
            RequestScene(g, kSceneEditor);
            StartEditor(g, l.row, state);
            StartMusic(g, kEditorMusicSlot);
            l.scanned = 0;
        }
    }
    RefreshRows(g);
}

void DrawUserFloorList(const Game& g) {
    const UserFloorListState& l = g.menus.userList;
    DrawItems(&l.heading, 1);
    DrawItems(&l.cursor, 1);
    DrawItems(&l.modeItem, 1);
    DrawItems(&l.back, 1);
    for (const UserFloorRow& row : l.rows) {
        DrawItems(&row.rowMarker, 1);
        DrawItems(&row.ones, 1);
        DrawItems(&row.tens, 1);
        DrawItems(&row.stateLabel, 1);
        if (row.fileState == kValid) DrawItems(row.glyphs, kNameLength);
        DrawItems(&row.mark, 1);
    }
}
