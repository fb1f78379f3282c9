// The editor's picture, back to front: backgrounds and cells, the menu bar, the help bar, the
// piece under the cursor, the key help line, then the panel of the current mode and the name
// entry over everything.
#include <algorithm>

#include "editor/editor.h"
#include "editor/editor_parts.h"
#include "fonts/fonts.h"
#include "frame/game.h"
#include "kit/kit.h"
#include "menus/menus.h"

namespace {

// Glyph indices in the name font for the music panel's arrows; each is drawn bright only while the
// choice can still move that way.
constexpr int kLeftArrow = 59, kRightArrow = 58;
// The piece preview is drawn at 192 of 255 opacity, and opacity goes back to 255 before the cursor
// frame so everything after it is drawn opaque.
constexpr int kPreviewOpacity = 192;
constexpr int kKeyLabelX[4] = {2, 50, 114, 170};
// The help bar and the key help line lie over the bottom row; while the cursor works on the
// two bottom rows they stand over row 1 instead, so the bottom row stays in sight.
constexpr int kHelpBarY = 224, kKeyHelpY = 232, kHelpBarTopY = 16, kKeyHelpTopY = 24;
// Rows from the second-to-last row down count as low: with the cursor there, the help bar and key
// help move up to row 1.
constexpr int kFirstLowRow = kRows - 2;

// Column 0 starts 8 pixels left of the picture, so column 1 lies at x 8 and column 20 at 312.
int CellX(int col) { return 16 * col - 8; }
int CellY(int row) { return 16 * row; }
// Palette fields run 12 to a row from (48, 24); field 13 is drawn at (64, 40).
int FieldX(int field) { return 48 + 16 * (field % kPaletteColumns); }
int FieldY(int field) { return 24 + 16 * (field / kPaletteColumns); }
// A cell outside the 96 loaded cells draws handle 0 instead of reading past the sheet.
int Chip(const int32_t (&sheet)[96], int cell) { return cell >= 0 && cell < 96 ? sheet[cell] : 0; }
int Digit(const Game& g, int d) { return g.fonts.numberBright[std::clamp(d, 0, 9)]; }
int Glyph(const Game& g, int glyph, bool bright) { return bright ? g.fonts.nameBright[glyph] : g.fonts.nameDim[glyph]; }

// Every cell, border included, first gets the record's background, clamped to 0..9; each cell's
// chip is then drawn over it.
void DrawGrid(const Game& g) {
    const EditorState& e = g.editor;
    const EditorGraphics& p = e.graphics;
    const int background = p.chip[kChipFirstBackground + std::clamp(g.userFloor.background, 0, kBackgrounds - 1)];
    for (int col = 0; col < kColumns; ++col)
        for (int row = 0; row < kRows; ++row) kit::Draw(CellX(col), CellY(row), background);
    for (int col = 0; col < kColumns; ++col)
        for (int row = 0; row < kRows; ++row)
            kit::Draw(CellX(col), CellY(row), Chip(p.chip, e.cells[CellIndex(col, row)].chip));
}

void DrawBars(const Game& g) {
    const EditorState& e = g.editor;
    const EditorGraphics& p = e.graphics;
    kit::Draw(2, 2, p.menuBar[e.modified ? 1 : 0]);
    // The menu arrow steps 48 pixels per entry, bright or dim as menuCursorBright says.
    kit::Draw(2 + 48 * e.entry, 2, Glyph(g, kNameArrow, e.menuCursorBright != 0));
    // Capped at 99 so the count fits its two digits.
    const int enemies = std::min<int>(e.enemies, 99);
    kit::Draw(278, 2, Digit(g, enemies / 10));
    kit::Draw(286, 2, Digit(g, enemies % 10));
    const bool low = e.gridCursor / kGridColumns + 1 >= kFirstLowRow;
    const int helpY = low ? kHelpBarTopY : kHelpBarY, keyY = low ? kKeyHelpTopY : kKeyHelpY;
    kit::Draw(0, helpY, p.helpBar[e.helpBar ? 1 : 0]);
    // Same place as CellX and CellY of the cursor's cell: gridCursor 20 is column 2, row 2, giving
    // x 24, y 32.
    const int x = 16 * (e.gridCursor % kGridColumns) + 8, y = 16 * (e.gridCursor / kGridColumns) + 16;
    kit::SetOpacity(kPreviewOpacity);
    kit::Draw(x, y, Chip(p.preview, e.piece));
    kit::SetOpacity(255);
    kit::Draw(x, y, p.cursorFrame[e.cursorStep]);
    kit::Draw(0, keyY, p.keyHelp);
    for (int k = 0; k < 4; ++k) kit::Draw(kKeyLabelX[k], keyY, e.keyLabel[k]);
    // The music is shown 1-based, so choice 0 reads 1.
    kit::Draw(310, keyY, Digit(g, std::clamp(g.userFloor.music, 0, kMusicChoices - 1) + 1));
}

void DrawMusicPanel(const Game& g) {
    const EditorState& e = g.editor;
    kit::Draw(8, 16, e.graphics.musicPanel);
    kit::Draw(64, 28, Digit(g, e.music + 1));
    kit::Draw(52, 28, Glyph(g, kLeftArrow, e.music > 0));
    kit::Draw(76, 28, Glyph(g, kRightArrow, e.music < kMusicChoices - 1));
}

void DrawPalette(const Game& g) {
    const EditorState& e = g.editor;
    const EditorGraphics& p = e.graphics;
    kit::Draw(8, 16, p.palette);
    const int marked = PaletteFieldOfPiece(e.piece);
    kit::Draw(FieldX(marked), FieldY(marked), p.marker[0]);
    // The background marker sits in the row at y 104, one 16-pixel step per background.
    kit::Draw(48 + 16 * std::clamp(g.userFloor.background, 0, kBackgrounds - 1), 104, p.marker[1]);
    kit::Draw(FieldX(e.paletteCursor), FieldY(e.paletteCursor), p.cursorFrame[e.paletteStep]);
}

}  // namespace

// The menu, grid and name modes add no panel; the name entry comes last so it lies over any panel.
void DrawEditor(const Game& g) {
    const EditorState& e = g.editor;
    DrawGrid(g);
    DrawBars(g);
    switch (e.mode) {
        case kEditorMusic:
            DrawMusicPanel(g);
            break;
        case kEditorLeave:
            kit::Draw(40, 80, e.graphics.dialog);
            // The arrow stands beside the dialog line of the current choice, 16 pixels lower for
            // choice 1.
            kit::Draw(216, 108 + 16 * e.choice, g.fonts.nameBright[kNameArrow]);
            break;
        case kEditorPalette:
            DrawPalette(g);
            break;
        case kEditorRefused:
            kit::Draw(80, 84, e.graphics.refused);
            break;
        default:
            break;
    }
    DrawNameEntry(g);
}
