// The name entry: typing, delete, end, the default name and the commit to the floor record.
#include "menu_test.h"

namespace {

// An empty name is eight of these, and delete puts one back in the freed place.
constexpr int32_t kBlank = 45;
const std::vector<int32_t> kDefault = {13, 0, 13, 0, 18, 7, 8, 45};   // NANASHI

// The entry as the editor runs it, one frame per call, after the game has loaded.
class NameEntry : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // A single frame past the loading pass leaves the program loaded before the entry is
        // driven by hand, one RunNameEntry call at a time.
        RunMenus(FromTitle("1 -"));
        // Cleared so that each test can tell whether ending the entry marked the floor as
        // modified.
        game.editor.modified = 0;
        game.menus.nameEntry.open = 1;
    }
    // One frame holding `held` ("-", "L", "R", "U", "D", "B1"), then one frame with nothing held.
    void Press(const char* held) {
        // The release frame makes each Press a fresh press. Because Frame zeroes sound requests,
        // after Press they show only what the release frame asked for.
        Frame(held);
        Frame("-");
    }
    void Frame(const std::string& held) {
        const int32_t bits = held == "L" ? kPadLeft : held == "R" ? kPadRight : held == "U" ? kPadUp
                           : held == "D" ? kPadDown : held == "B1" ? 0x10 : 0;
        FoldInput(game.input, bits);
        // Zeroed before every call, so afterwards the requests hold only this frame's sounds.
        for (int32_t& r : game.sound.requested) r = 0;
        // The closing test expects 2 while the entry is closing after end and 0 once it has
        // closed.
        lastResult = RunNameEntry(game);
    }
    void Type(int field) {
        MoveTo(field);
        Press("B1");
    }
    void MoveTo(int field) {
        while (game.menus.nameEntry.index % 12 != field % 12) Press("R");
        while (game.menus.nameEntry.index / 12 != field / 12) Press("D");
    }
    // Confirms end and lets the 30 closing frames pass.
    void Finish() {
        Type(kFieldEnd);
        // The closing test shows the entry reports 0 and closes on the 30th frame after end is
        // confirmed, so these idle frames let it finish.
        for (int i = 0; i < 30; ++i) Frame("-");
    }
    std::vector<int32_t> Name() const { return {game.menus.nameEntry.name, game.menus.nameEntry.name + 8}; }
    std::vector<int32_t> FloorName() const { return {game.userFloor.name, game.userFloor.name + 8}; }
    int lastResult = -1;
};

}  // namespace

TEST_F(NameEntry, TheEighthCharacterFillsTheNameAndMovesToEnd) {
    // For glyph fields, the field number is the glyph stored, so this types glyphs 0..6.
    for (int i = 0; i < 7; ++i) Type(i);
    EXPECT_EQ(game.menus.nameEntry.length, 7);
    EXPECT_EQ(game.menus.nameEntry.full, 0);
    Type(25);
    const NameEntryState& n = game.menus.nameEntry;
    EXPECT_EQ(Name(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 25}));
    EXPECT_EQ(n.length, 8);
    EXPECT_EQ(n.index, kFieldEnd);
    EXPECT_EQ(n.fields[0].handle, game.fonts.nameDim[0]);
    EXPECT_EQ(n.fields[kNameBlank].handle, game.fonts.nameDim[60]);
    EXPECT_EQ(n.cursor.x, 236);
    EXPECT_EQ(n.cursor.y, 140);
    // Further characters are refused with only the confirm sound.
    Press("L");
    Press("L");
    Frame("B1");
    EXPECT_EQ(game.sound.requested[kSfxMenuConfirm], 1);
    EXPECT_EQ(Name(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 25}));
}

TEST_F(NameEntry, DeleteOnAFullNameBrightensTheFields) {
    // Eight presses on field 3 fill the name, so delete starts from a full name.
    for (int i = 0; i < 8; ++i) Type(3);
    Type(kFieldDelete);
    const NameEntryState& n = game.menus.nameEntry;
    EXPECT_EQ(n.length, 7);
    EXPECT_EQ(Name(), (std::vector<int32_t>{3, 3, 3, 3, 3, 3, 3, kBlank}));
    EXPECT_EQ(n.fields[3].handle, game.fonts.nameBright[3]);
    EXPECT_EQ(n.lengthItem.handle, n.lengthCells[7]);
}

TEST_F(NameEntry, DeleteOnAnEmptyNameLeavesItEmpty) {
    Type(kFieldDelete);
    // A second delete checks that the length stays at 0 rather than going below it.
    Type(kFieldDelete);
    EXPECT_EQ(game.menus.nameEntry.length, 0);
    EXPECT_EQ(Name(), std::vector<int32_t>(8, kBlank));
}

TEST_F(NameEntry, EndTurnsANameOfEightEqualGlyphsIntoTheDefault) {
    const struct {
        std::vector<int> typed;
        std::vector<int32_t> name;
    } cases[] = {
        {{}, kDefault},
        {{0, 0, 0, 0, 0, 0, 0, 0}, kDefault},
        {{1, 14, 14}, {1, 14, 14, kBlank, kBlank, kBlank, kBlank, kBlank}},
    };
    for (const auto& c : cases) {
        ResetNameEntry(game);
        game.menus.nameEntry.open = 1;
        for (int field : c.typed) Type(field);
        Finish();
        EXPECT_EQ(Name(), c.name);
        EXPECT_EQ(FloorName(), c.name);
        EXPECT_EQ(game.menus.nameEntry.length, 8);
    }
}

TEST_F(NameEntry, ClosesThirtyFramesAfterEndWithoutTakingInput) {
    Type(7);
    MoveTo(kFieldEnd);
    Frame("B1");
    for (int i = 0; i < 29; ++i) {
        // Left and confirm alternate during the closing frames, and none of them may change the
        // result from 2 or alter the name.
        Frame(i % 2 ? "B1" : "L");
        ASSERT_EQ(lastResult, 2) << "frame " << i;
    }
    EXPECT_EQ(Name()[0], 7);
    EXPECT_EQ(game.menus.nameEntry.length, 8);
    Frame("-");
    EXPECT_EQ(lastResult, 0);
    EXPECT_EQ(game.menus.nameEntry.open, 0);
    EXPECT_EQ(game.menus.nameEntry.index, kFieldEnd);
    EXPECT_EQ(game.editor.modified, 1);
}

TEST_F(NameEntry, AnUnchangedNameLeavesTheFloorUnmodified) {
    // The preset name equals the floor's name, so ending without edits must leave modified at 0.
    const int32_t name[8] = {7, 0, 20, 13, 19, 4, 3, 23};
    for (int k = 0; k < 8; ++k) game.userFloor.name[k] = name[k];
    PresetNameEntry(game, name);
    game.menus.nameEntry.open = 1;
    EXPECT_EQ(game.menus.nameEntry.index, kFieldEnd);
    Finish();
    EXPECT_EQ(game.editor.modified, 0);
    // Shortened by one and ended: now it differs.
    game.menus.nameEntry.open = 1;
    Type(kFieldDelete);
    Finish();
    EXPECT_EQ(game.editor.modified, 1);
    EXPECT_EQ(FloorName(), (std::vector<int32_t>{7, 0, 20, 13, 19, 4, 3, kBlank}));
}

TEST_F(NameEntry, TheCursorWrapsBothWays) {
    const struct {
        const char* press;
        int index;
    } moves[] = {{"L", 11}, {"R", 0}, {"U", 36}, {"D", 0}};
    for (const auto& m : moves) {
        Press(m.press);
        EXPECT_EQ(game.menus.nameEntry.index, m.index) << m.press;
        EXPECT_EQ(game.sound.requested[kSfxMenuMove], 0);   // cleared by the release frame
    }
}
