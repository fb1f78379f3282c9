// The editor's cells: the empty floor, a floor loaded from its file, the placing rules, and the
// palette's fields.
#include "editor/editor_parts.h"

#include <initializer_list>

namespace {

// The once slot a code uses, or -1 for codes that may appear any number of times.
int OnceIndex(int code) {
    switch (code) {
        case kCodeStart: return kOnceStart;
        case kCodeGoal: return kOnceGoal;
        case kCodeWarpExit: return kOnceWarpExit;
        default: return -1;
    }
}

// Only wall, hazard and spring may stand on the bottom row.
bool FitsBottomRow(int code) { return code == kCodeWall || code == kCodeHazard || code == kCodeSpring; }

void SetEditorCell(EditorState& e, int col, int row, int code, int chip) {
    e.cells[CellIndex(col, row)] = {code, chip};
}

// Columns 0 and 20 and row 0: border marks, drawn with the border pieces.
void ForceBorder(EditorState& e) {
    for (int col = 0; col < kColumns; ++col) SetEditorCell(e, col, 0, kCodeBorderMark, kChipBorderTop);
    for (int side : {0, kColumns - 1})
        for (int row = 1; row < kRows; ++row) {
            // The side chip depends on the row: a top and a bottom piece, the wall chip on the
            // bottom row, the plain side piece between.
            const int chip = row == 1              ? kChipBorderSideTop
                             : row == kRows - 2    ? kChipBorderSideBottom
                             : row == kBottomRow   ? static_cast<int>(kCodeWall)
                                                   : kChipBorderSide;
            SetEditorCell(e, side, row, kCodeBorderMark, chip);
        }
}

}  // namespace

// The border is forced last so it overwrites the bottom-row walls in columns 0 and 20; the once
// slots and the enemy count start empty.
void ResetEditorCells(EditorState& e) {
    for (int col = 1; col < kColumns - 1; ++col) {
        for (int row = 1; row < kBottomRow; ++row) SetEditorCell(e, col, row, kCodeEmpty, kCodeEmpty);
        SetEditorCell(e, col, kBottomRow, kCodeWall, kCodeWall);
    }
    ForceBorder(e);
    for (PlacedPiece& p : e.once) p = PlacedPiece{};
    e.enemies = 0;
}

void LoadEditorCells(EditorState& e, const uint8_t map[kCells]) {
    ResetEditorCells(e);
    // Only the interior is read, so the border stays as the reset made it.
    for (int row = 1; row < kRows; ++row)
        for (int col = 1; col < kColumns - 1; ++col) {
            int code = map[MapIndex(col, row)];
            if (code >= kCodeFirstWallAlias) code = kCodeWall;
            if (row == kBottomRow && !FitsBottomRow(code)) code = kCodeWall;
            const int once = OnceIndex(code);
            if (once >= 0) {
                // Scanning goes row by row, left to right, so the first copy found is the one
                // kept.
                if (e.once[once].placed) code = kCodeEmpty;   // a second one: play ignores it too
                else e.once[once] = {1, col, row};
            }
            if (IsEnemyCode(code)) ++e.enemies;
            SetEditorCell(e, col, row, code, code);
        }
}

// The bottom-row check and the enemy limit come before any change, so a refusal leaves the cells
// and counts untouched. An enemy over an enemy keeps the count; with 30 enemies, an enemy over any
// other piece is refused.
Placing PlacePiece(EditorState& e, int col, int row, int piece) {
    if (row == kBottomRow && !FitsBottomRow(piece)) return Placing::kRefused;
    EditorCell& cell = e.cells[CellIndex(col, row)];
    const bool enemyThere = IsEnemyCode(cell.code);
    if (IsEnemyCode(piece) && !enemyThere) {
        if (e.enemies >= kMaxEnemies) return Placing::kRefused;
        ++e.enemies;
    } else if (!IsEnemyCode(piece) && enemyThere) {
        --e.enemies;
    }
    const int held = OnceIndex(cell.code);
    // The cell's own once piece is being overwritten, so its slot is freed before the new piece
    // claims one.
    if (held >= 0) e.once[held].placed = 0;
    const int once = OnceIndex(piece);
    if (once >= 0) {
        PlacedPiece& p = e.once[once];
        // The earlier copy elsewhere is emptied, keeping each once piece to one cell.
        if (p.placed && (p.col != col || p.row != row)) SetEditorCell(e, p.col, p.row, kCodeEmpty, kCodeEmpty);
        p = {1, col, row};
    }
    // The counts above are already settled; kUnchanged only says the cell's code stays the same.
    if (cell.code == piece) return Placing::kUnchanged;
    cell = {piece, piece};
    return Placing::kChanged;
}

// Palette rows hold gaps: field 12 gives piece 16, field 36 gives piece 48, fields 60..69 give
// backgrounds 0..9, and any other field is the default, empty value.
PaletteField FieldOfPalette(int field) {
    if (field >= 0 && field <= 3) return {PaletteField::kPiece, field};
    if (field >= 12 && field <= 33) return {PaletteField::kPiece, field + 4};
    if (field >= 36 && field <= 54) return {PaletteField::kPiece, field + 12};
    if (field >= 60 && field <= 69) return {PaletteField::kBackground, field - 60};
    return {};
}

// The reverse of FieldOfPalette for its two piece ranges; any other code from 0 to 71 maps to the
// field of the same number, and anything else maps to field 0.
int PaletteFieldOfPiece(int code) {
    if (code >= kCodeWall && code <= kCodeWarpEntrance) return code - 4;
    if (code >= kCodeFirstEnemy && code <= 66) return code - 12;
    return code >= 0 && code < kPaletteColumns * kPaletteRows ? code : 0;
}
