// What the editor looks like: golden pictures of the grid with the palette open, the music panel
// and the leave dialog. With HOROTAMU_EDITOR_FRAMES set to a folder, every mode's frame is also
// written there to be looked at.
#include <cstdlib>
#include <string>
#include <vector>

#include "golden.h"
#include "editor_fixture.h"
#include "kit/headless/headless.h"

namespace {

class EditorPictureTest : public EditorTest {
protected:
    // A small floor: a floor of walls painted along row 10, a ladder, items, two enemies, a
    // start and a goal, on background 2.
    void Sample() {
        Open(0, 0);
        Tap(kB1);
        ChoosePalette(12);
        game.editor.gridCursor = 9 * kGridColumns + 2;   // (3, 10)
        for (int i = 0; i < 40; ++i) Step(kB1 | kPadRight);
        Step(0);
        const struct {
            int field, col, row;
        } pieces[] = {{15, 8, 10}, {15, 8, 9}, {15, 8, 8}, {3, 5, 9}, {3, 12, 9}, {36, 14, 9}, {40, 6, 4},
                      {1, 3, 9},   {2, 17, 13}, {13, 10, 14}, {14, 11, 14}, {22, 10, 6}};
        for (const auto& p : pieces) {
            ChoosePalette(p.field);
            PlaceAt(p.col, p.row);
        }
        ChoosePalette(62);
        Tap(kB3);
        game.editor.gridCursor = 5 * kGridColumns + 6;   // (7, 6)
        Step(0);
    }
    // One whole frame with nothing held, then the picture.
    void Look(const std::string& name, bool golden) {
        Frames("-", 1);
        if (golden) ExpectGolden(game, EDITOR_GOLDEN_DIR, name);
        if (const char* folder = std::getenv("HOROTAMU_EDITOR_FRAMES"))
            kit::headless::SavePicture(game.frame.offscreen, std::string(folder) + "/" + name + ".png");
    }
};

// Rows y .. y + 15 of the frame's picture.
std::vector<uint32_t> Strip(const Game& g, int y) {
    std::vector<uint32_t> all(320 * 240);
    EXPECT_TRUE(kit::headless::ReadPicture(g.frame.offscreen, all.data(), 320, 240));
    return {all.begin() + 320 * y, all.begin() + 320 * (y + 16)};
}

}  // namespace

TEST_F(EditorPictureTest, HelpLinesStepAsideWhileTheCursorWorksOnTheBottomRows) {
    Sample();   // a hazard and a spring stand in the bottom row
    const int kBottomY = 224, kRow1Y = 16;
    auto lookAt = [&](int col, int row) {
        game.editor.gridCursor = (row - 1) * kGridColumns + (col - 1);
        Frames("-", 1);
    };
    lookAt(10, 12);
    const std::vector<uint32_t> bars = Strip(game, kBottomY), row1 = Strip(game, kRow1Y);
    EXPECT_NE(row1, bars) << "row 1 shows the floor while the cursor is higher up";
    for (int row : {13, 14}) {
        lookAt(10, row);
        EXPECT_EQ(Strip(game, kRow1Y), bars) << "help bar and key line over row 1, cursor on row " << row;
        EXPECT_NE(Strip(game, kBottomY), bars) << "the bottom row in sight, cursor on row " << row;
    }
    lookAt(13, 14);
    Look("editor_bottom_row", true);   // the cursor in the bottom row, beside the hazard and spring
    lookAt(4, 1);
    EXPECT_EQ(Strip(game, kBottomY), bars) << "back at the foot once the cursor leaves the bottom rows";
}

TEST_F(EditorPictureTest, EveryModeDrawsItsPanel) {
    Sample();
    Look("editor_grid", false);
    Tap(kB3);
    game.editor.paletteCursor = 38;
    Look("editor_palette", true);
    Tap(kB3);
    Tap(kB4);
    Look("editor_menu", false);
    game.editor.entry = kEntryMusic;
    Tap(kB1);
    Tap(kPadRight);
    Tap(kPadRight);
    Look("editor_music", true);
    Tap(kB1);
    game.editor.entry = kEntryName;
    Tap(kB1);
    Look("editor_name", false);
    for (int i = 0; i < 40 && editor().mode == kEditorName; ++i) Tap(kB1);   // end at once: the default name
    ASSERT_EQ(editor().mode, kEditorMenu);
    game.editor.entry = kEntryLeave;
    Tap(kB1);
    ASSERT_EQ(editor().mode, kEditorLeave);
    Look("editor_leave", true);
    Tap(kB1);
    game.editor.entry = kEntryEdit;
    Tap(kB1);
    ChoosePalette(0);
    PlaceAt(3, 9);   // the start taken away
    Tap(kB4);
    game.editor.entry = kEntrySave;
    Tap(kB1);
    ASSERT_EQ(editor().mode, kEditorRefused);
    Look("editor_refused", false);
}
