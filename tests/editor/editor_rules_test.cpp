// The editor's rules: the empty floor, placing pieces (bottom row, enemy limit, Start / Goal /
// WarpExit once), painting with a held button, the palette, the music panel, saving and leaving.
#include <filesystem>
#include <vector>

#include "editor_fixture.h"
#include "floors/user_floor_file.h"
#include "sound/sound.h"

namespace {

// Palette field numbers, which differ from the map codes that CodeAt reports; the enemy fields
// place codes twelve higher, so field 39 places 51 and field 54 places 66.
constexpr int kFieldStart = 1, kFieldGoal = 2, kFieldItem = 3, kFieldWall = 12, kFieldHazard = 13,
              kFieldSpring = 14, kFieldLadder = 15, kFieldWarpExit = 32, kFieldFirstEnemy = 36,
              kFieldLastEnemy = 54, kFieldFirstBackground = 60;

// Editor fixture with helpers that reach grid editing, place pieces by palette field and confirm
// menu entries without stepping through the menu.
class EditorRulesTest : public EditorTest {
protected:
    // Opens slot 0 and enters grid editing; the ASSERT only returns from this helper, so a failure
    // here lets the calling test go on.
    void OpenGrid() {
        Open(0, 0);
        Tap(kB1);   // menu entry 0: edit
        ASSERT_EQ(editor().mode, kEditorGrid);
    }
    // Picks a palette field, then places that piece at (col, row); a refused field or cell leaves
    // the map as it was.
    void Choose(int field, int col, int row) {
        ChoosePalette(field);
        PlaceAt(col, row);
    }
    // From grid editing back to the menu, then a menu entry confirmed.
    void Menu(int entry) {
        // B4 leaves grid editing for the menu; from any other mode the ASSERT fails instead.
        if (editor().mode == kEditorGrid) Tap(kB4);
        ASSERT_EQ(editor().mode, kEditorMenu);
        // The entry is written directly rather than reached with the pad, then B1 confirms it.
        game.editor.entry = entry;
        Tap(kB1);
    }
    // True when the slot's floor file exists under the user directory, which only a save that was
    // carried out creates.
    bool SlotFileExists(int slot) const { return std::filesystem::exists(UserFile(UserFloorPath(slot))); }
};

}  // namespace

TEST_F(EditorRulesTest, ANewFloorIsEmptyInsideItsBorderWithAWallBottom) {
    Open(3, 0);
    for (int col = 0; col < kColumns; ++col)
        for (int row = 0; row < kRows; ++row) {
            // The border mark covers the top row and both side columns, while the bottom row holds
            // walls instead, and everything else starts empty.
            const bool border = row == 0 || col == 0 || col == kColumns - 1;
            const int expected = border ? kCodeBorderMark : row == kRows - 1 ? kCodeWall : kCodeEmpty;
            ASSERT_EQ(CodeAt(col, row), expected) << col << "," << row;
        }
    EXPECT_EQ(game.userFloor.marker, kUserFloorValid);
    // An unnamed floor has every name glyph set to 45.
    for (int32_t glyph : game.userFloor.name) EXPECT_EQ(glyph, 45);
    EXPECT_EQ(editor().slot, 3);
    Menu(kEntrySave);   // nothing changed: saving does nothing, not even the refusal
    EXPECT_EQ(editor().mode, kEditorMenu);
    EXPECT_FALSE(SlotFileExists(3));
}

TEST_F(EditorRulesTest, StartGoalAndWarpExitExistOnce) {
    OpenGrid();
    const int fields[] = {kFieldStart, kFieldGoal, kFieldWarpExit};
    const int codes[] = {kCodeStart, kCodeGoal, kCodeWarpExit};
    // The once table runs Start, Goal, WarpExit in the same order as fields and codes, so i
    // indexes all three.
    for (int i = 0; i < 3; ++i) {
        Choose(fields[i], 2, 2 + i);
        Choose(fields[i], 9, 5 + i);   // a second one moves it
        // The first copy was cleared when the second one was placed.
        EXPECT_EQ(CodeAt(2, 2 + i), kCodeEmpty) << codes[i];
        EXPECT_EQ(CodeAt(9, 5 + i), codes[i]);
        EXPECT_EQ(editor().once[i].placed, 1);
        EXPECT_EQ(editor().once[i].col, 9);
        EXPECT_EQ(editor().once[i].row, 5 + i);
    }
    Choose(kFieldGoal, 9, 5);   // a Goal over the Start takes its place
    EXPECT_EQ(editor().once[kOnceStart].placed, 0);
    // The Goal moved from (9, 6), so its old cell is now empty.
    EXPECT_EQ(CodeAt(9, 6), kCodeEmpty);
    Choose(kFieldStart, 4, 4);
    // Field 0 places Empty, which clears the Start's once entry just as another piece over it
    // does.
    Choose(0, 4, 4);            // Empty over the Start
    EXPECT_EQ(editor().once[kOnceStart].placed, 0);
    Menu(kEntrySave);
    // With the Start gone, saving ends in the refusal mode and writes no file; B1 dismisses the
    // refusal.
    EXPECT_EQ(editor().mode, kEditorRefused);
    EXPECT_FALSE(SlotFileExists(0));
    Tap(kB1);
    EXPECT_EQ(editor().mode, kEditorMenu);
}

TEST_F(EditorRulesTest, TheBottomRowTakesOnlyWallsHazardsAndSprings) {
    OpenGrid();
    const struct {
        int field, code;
        bool taken;
    } cases[] = {
        {kFieldHazard, kCodeHazard, true}, {kFieldSpring, kCodeSpring, true}, {kFieldWall, kCodeWall, true},
        {0, kCodeEmpty, false},            {kFieldStart, kCodeStart, false}, {kFieldItem, kCodeItem, false},
        {kFieldLadder, kCodeLadder, false}, {kFieldFirstEnemy, 48, false},
    };
    // Each case gets its own bottom-row column, starting at 1, so one refusal cannot hide another
    // case.
    int col = 1;
    for (const auto& c : cases) {
        Choose(c.field, col, kRows - 1);
        // A refused piece leaves the bottom wall in place.
        EXPECT_EQ(CodeAt(col, kRows - 1), c.taken ? c.code : kCodeWall) << c.code;
        // A refusal plays the hit sound and an accepted piece plays the confirm sound, never both.
        EXPECT_EQ(Requested(kSfxHit), !c.taken) << c.code;
        EXPECT_EQ(Requested(kSfxMenuConfirm), c.taken) << c.code;
        ++col;
    }
    // The refused enemy and Start left no count and no once entry behind.
    EXPECT_EQ(editor().enemies, 0);
    EXPECT_EQ(editor().once[kOnceStart].placed, 0);
}

TEST_F(EditorRulesTest, ThirtyEnemiesAtMost) {
    OpenGrid();
    ChoosePalette(kFieldFirstEnemy);
    // Thirty enemies fill row 1 at columns 1 to 19 and row 2 at columns 1 to 11, so (5, 9) stays
    // free for the 31st.
    for (int i = 0; i < kMaxEnemies; ++i) PlaceAt(1 + i % 19, 1 + i / 19);
    EXPECT_EQ(editor().enemies, 30);
    PlaceAt(5, 9);   // the 31st
    EXPECT_TRUE(Requested(kSfxHit));
    EXPECT_EQ(CodeAt(5, 9), kCodeEmpty);
    EXPECT_EQ(editor().enemies, 30);
    Choose(kFieldLastEnemy, 1, 1);   // one enemy for another
    EXPECT_EQ(CodeAt(1, 1), 66);
    EXPECT_EQ(editor().enemies, 30);
    // (2, 1) holds the second enemy placed, so covering it lowers the count to 29.
    Choose(kFieldWall, 2, 1);        // a wall over an enemy frees a place
    EXPECT_EQ(editor().enemies, 29);
    Choose(kFieldFirstEnemy + 3, 5, 9);
    EXPECT_EQ(CodeAt(5, 9), 51);
    EXPECT_EQ(editor().enemies, 30);
}

TEST_F(EditorRulesTest, HoldingConfirmWithADirectionPaintsALineAndATapPlacesOnce) {
    OpenGrid();
    ChoosePalette(kFieldWall);
    // Grid cursor indices count cells inside the border: column = index % kGridColumns + 1, row =
    // index / kGridColumns + 1.
    game.editor.gridCursor = 2 * kGridColumns;   // (1, 3)
    Tap(kB1);
    EXPECT_EQ(CodeAt(1, 3), kCodeWall);
    EXPECT_EQ(CodeAt(2, 3), kCodeEmpty);
    // Forty frames of B1 and right: moves at frame 0 and at 21, 23 and so on up to 39 take the
    // cursor from column 1 to column 12.
    for (int i = 0; i < 40; ++i) Step(kB1 | kPadRight);
    Step(0);
    const int reached = GridCol(editor().gridCursor);
    EXPECT_GT(reached, 8);   // at once, after 21 frames, then every second frame
    // The cell the cursor stopped on is not checked: painting falls on the frame before each
    // repeat, so the last cell reached was never painted.
    for (int col = 1; col < reached; ++col) EXPECT_EQ(CodeAt(col, 3), kCodeWall) << col;
    for (int col = reached + 1; col < kColumns - 1; ++col) EXPECT_EQ(CodeAt(col, 3), kCodeEmpty) << col;
    for (int col = 1; col < kColumns - 1; ++col) EXPECT_EQ(CodeAt(col, 4), kCodeEmpty) << col;

    // Moving without the button paints nothing.
    for (int i = 0; i < 20; ++i) Tap(kPadDown);
    // Twenty taps down from row 3 clamp at the bottom row.
    EXPECT_EQ(GridRow(editor().gridCursor), kRows - 1);   // stops at the bottom row
    for (int row = 4; row < kRows - 1; ++row) EXPECT_EQ(CodeAt(reached, row), kCodeEmpty) << row;
}

TEST_F(EditorRulesTest, TheGridCursorRepeatsAndPaintsOnTheFrameBeforeEachRepeat) {
    // Runs the same trace twice, with B1 held and without, resetting the fixture between runs.
    for (const bool painting : {true, false}) {
        SCOPED_TRACE(painting ? "painting" : "moving");
        OpenGrid();
        ChoosePalette(kFieldWall);
        game.editor.gridCursor = 4 * kGridColumns;   // (1, 5)
        const uint32_t held = painting ? kB1 : 0;
        // One frame with only the held button, so the direction is first pressed on the first
        // traced frame.
        Step(held);
        std::vector<int> moves, places;
        for (int frame = 0; frame < 27; ++frame) {
            const int before = editor().gridCursor;
            Step(held | kPadRight);
            if (editor().gridCursor != before) {
                moves.push_back(frame);
                EXPECT_TRUE(Requested(kSfxMenuMove));
            }
            // editor().confirm is set on frames where a piece is placed.
            if (editor().confirm) places.push_back(frame);
        }
        EXPECT_EQ(moves, (std::vector<int>{0, 21, 23, 25}));
        // Worked trace while painting: the first press paints column 1, the move at frame 0
        // reaches column 2, painted at 20, then moves at 21, 23 and 25 are each followed by a
        // paint at 22, 24 and 26, ending on column 5.
        EXPECT_EQ(places, painting ? (std::vector<int>{20, 22, 24, 26}) : std::vector<int>{});
        for (int col = 1; col <= 5; ++col) EXPECT_EQ(CodeAt(col, 5), painting ? kCodeWall : kCodeEmpty) << col;
        EXPECT_EQ(CodeAt(6, 5), kCodeEmpty);
        // TearDown then SetUp gives the second run a fresh game.
        TearDown();
        SetUp();
    }
}

TEST_F(EditorRulesTest, PickingUpAPieceMovesThePaletteMarkerToIt) {
    OpenGrid();
    Choose(kFieldFirstEnemy + 2, 6, 6);
    Choose(kFieldSpring, 7, 6);
    Tap(kB2);   // picks up the spring under the cursor
    EXPECT_EQ(editor().piece, kCodeSpring);
    // (6, 6) holds the enemy placed from field 38.
    game.editor.gridCursor = 5 * kGridColumns + 5;   // (6, 6)
    Tap(kB2);
    // Code 50 is the map code of field 38.
    EXPECT_EQ(editor().piece, 50);
    Tap(kB3);
    EXPECT_EQ(editor().mode, kEditorPalette);
    // Opening the palette puts its cursor on the field of the piece held.
    EXPECT_EQ(editor().paletteCursor, kFieldFirstEnemy + 2);
    Tap(kB3);   // closes again
    EXPECT_EQ(editor().mode, kEditorGrid);
}

TEST_F(EditorRulesTest, PaletteFieldsGivePiecesBackgroundsOrNothing) {
    // Every palette field that gives a piece must be the field PaletteFieldOfPiece returns for
    // that piece.
    for (int field = 0; field < kPaletteColumns * kPaletteRows; ++field) {
        const PaletteField f = FieldOfPalette(field);
        if (f.kind == PaletteField::kPiece) {
            EXPECT_EQ(PaletteFieldOfPiece(f.value), field) << field;
        }
    }
    OpenGrid();
    const int refused[] = {4, 11, 34, 35, 55, 59, 70, 71};
    for (int field : refused) {
        ChoosePalette(field);
        EXPECT_TRUE(Requested(kSfxHit)) << field;
        // A refused field plays the hit sound and keeps the palette open with no piece chosen, so
        // B3 has to close it.
        EXPECT_EQ(editor().mode, kEditorPalette) << field;
        EXPECT_EQ(editor().piece, 0) << field;
        Tap(kB3);
    }
    // Refused fields do not mark the floor as changed.
    EXPECT_EQ(editor().modified, 0);
    ChoosePalette(kFieldFirstBackground + 7);   // a background keeps the palette open
    EXPECT_EQ(editor().mode, kEditorPalette);
    // The background index is the field minus kFieldFirstBackground.
    EXPECT_EQ(game.userFloor.background, 7);
    EXPECT_EQ(editor().modified, 1);
}

TEST_F(EditorRulesTest, TheMusicPanelPreviewsAndKeepsTheConfirmedChoice) {
    Open(0, 0);
    game.editor.entry = kEntryMusic;
    Tap(kB1);
    ASSERT_EQ(editor().mode, kEditorMusic);
    // The preview plays editor().music + 1, so the panel opens on tune 1 for music 0 and two steps
    // right give 3.
    EXPECT_EQ(game.sound.currentMusic, 1);
    Tap(kPadRight);
    Tap(kPadRight);
    EXPECT_EQ(game.sound.currentMusic, 3);   // the preview
    EXPECT_EQ(game.userFloor.music, 0);      // not chosen yet
    for (int i = 0; i < 10; ++i) Tap(kPadRight);
    EXPECT_EQ(editor().music, 6);            // stops at the last tune
    Tap(kPadLeft);
    Tap(kB1);
    EXPECT_EQ(editor().mode, kEditorMenu);
    // One step back from the last index 6 leaves 5, which B1 writes into the floor.
    EXPECT_EQ(game.userFloor.music, 5);
    EXPECT_EQ(game.sound.currentMusic, 7);   // the editor's own tune again
    EXPECT_EQ(editor().modified, 1);
}

TEST_F(EditorRulesTest, LeavingWithChangesAsksAndCanDiscardThem) {
    OpenGrid();
    Choose(kFieldStart, 3, 3);
    Choose(kFieldGoal, 5, 3);
    Menu(kEntrySave);
    // With Start and Goal placed the save goes through and clears the modified flag.
    ASSERT_TRUE(SlotFileExists(0));
    EXPECT_EQ(editor().modified, 0);
    // The saved bytes are kept to show later that discarding leaves the file untouched.
    const std::vector<uint8_t> saved = ReadBytes(UserFile(UserFloorPath(0)));
    Menu(kEntryEdit);
    Choose(kFieldWall, 8, 8);
    // The new wall marks the floor as changed, so leaving opens the question instead of going to
    // the title.
    Menu(kEntryLeave);
    ASSERT_EQ(editor().mode, kEditorLeave);
    Tap(kB1);   // keep editing
    EXPECT_EQ(editor().mode, kEditorMenu);
    EXPECT_EQ(game.frame.scene, kSceneEditor);
    Tap(kB1);   // leave again: the dialog's cursor is back on its first answer
    ASSERT_EQ(editor().mode, kEditorLeave);
    EXPECT_EQ(editor().choice, 0);
    // The second answer discards the changes: the title scene comes back with tune 0 and the file
    // still holds the earlier save.
    Tap(kPadDown);
    Tap(kB1);
    EXPECT_EQ(game.frame.scene, kSceneTitle);
    EXPECT_EQ(game.sound.currentMusic, 0);
    EXPECT_EQ(ReadBytes(UserFile(UserFloorPath(0))), saved);
}

TEST_F(EditorRulesTest, LeavingWithoutChangesGoesStraightBack) {
    Open(0, 0);
    Tap(kPadLeft);   // the menu wraps from the first entry to the last: leave
    EXPECT_EQ(editor().entry, kEntryLeave);
    Tap(kB1);
    EXPECT_EQ(game.frame.scene, kSceneTitle);
    EXPECT_EQ(game.sound.currentMusic, 0);
    // Leaving puts the menu entry back on edit for the next visit.
    EXPECT_EQ(editor().entry, kEntryEdit);
}
