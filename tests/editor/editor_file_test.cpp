// The editor and the user floor files: a floor opened from its file, files the editor did not
// write (bad, short, long, out of range, duplicates), saving, and the text form of a saved file.
#include <algorithm>
#include <filesystem>

#include "editor_fixture.h"
#include "floors/user_floor_file.h"
#include "floors/user_floor_text.h"
#include "sound/sound.h"

namespace {

// Each test here puts encoded bytes straight into a slot's file and reads the slot's bytes back,
// so a test can check what the editor loads and writes byte for byte.
class EditorFileTest : public EditorTest {
protected:
    // A valid record of the empty floor with the given changes already in its map.
    static UserFloorRecord EmptyRecord() {
        UserFloorRecord r;
        r.marker = kUserFloorValid;
        for (int col = 0; col < kColumns; ++col)
            for (int row = 0; row < kRows; ++row) {
                // Row 0 and the left and right columns hold border marks, the bottom row holds
                // walls and every other cell is empty; all eight name glyphs are 45, the value the
                // tests expect for an untouched glyph.
                const bool border = row == 0 || col == 0 || col == kColumns - 1;
                r.map[MapIndex(col, row)] = border ? kCodeBorderMark : row == kRows - 1 ? kCodeWall : kCodeEmpty;
            }
        std::fill(r.name, r.name + kNameLength, 45);
        return r;
    }
    void PutRecord(int slot, const UserFloorRecord& r, long size = kUserFloorFileSize) {
        // One byte longer than a record and zeroed, so a `size` of kUserFloorFileSize + 1 writes a
        // file with one extra zero byte; smaller sizes cut the file, e.g. 4 keeps only the first
        // four bytes.
        uint8_t bytes[kUserFloorFileSize + 1] = {};
        EncodeUserFloor(r, bytes);
        WriteBytes(UserFile(UserFloorPath(slot)), std::vector<uint8_t>(bytes, bytes + size));
    }
    std::vector<uint8_t> SlotBytes(int slot) const { return ReadBytes(UserFile(UserFloorPath(slot))); }
    void Save() {
        // Grid editing leaves through B4 to the menu; the save entry is then chosen directly and
        // confirmed with B1.
        if (editor().mode == kEditorGrid) Tap(kB4);
        game.editor.entry = kEntrySave;
        Tap(kB1);
    }
};

}  // namespace

TEST_F(EditorFileTest, AFloorOpensAsItWasSaved) {
    UserFloorRecord r = EmptyRecord();
    r.music = 4;
    r.background = 6;
    r.clearCount = 2;
    const int32_t name[kNameLength] = {7, 14, 11, 4, 45, 45, 45, 45};
    std::copy(name, name + kNameLength, r.name);
    r.map[MapIndex(2, 13)] = kCodeStart;
    r.map[MapIndex(18, 2)] = kCodeGoal;
    r.map[MapIndex(5, 5)] = kCodeWarpExit;
    r.map[MapIndex(6, 6)] = 48;
    r.map[MapIndex(7, 7)] = 66;
    r.map[MapIndex(9, 14)] = kCodeSpring;
    PutRecord(5, r);
    Open(5, 1);
    for (int col = 0; col < kColumns; ++col)
        for (int row = 0; row < kRows; ++row) ASSERT_EQ(CodeAt(col, row), r.map[MapIndex(col, row)]) << col << "," << row;
    // The codes 48 and 66 at (6, 6) and (7, 7) are the two enemies counted.
    EXPECT_EQ(editor().enemies, 2);
    EXPECT_EQ(editor().music, 4);
    EXPECT_EQ(editor().once[kOnceStart].placed, 1);
    EXPECT_EQ(editor().once[kOnceGoal].col, 18);
    EXPECT_EQ(editor().once[kOnceWarpExit].row, 5);
    EXPECT_EQ(editor().modified, 0);
    EXPECT_EQ(game.userFloor.background, 6);
    EXPECT_TRUE(std::equal(name, name + kNameLength, game.userFloor.name));

    // Saved again unchanged but for one cell: the same file with its clear count back at 0.
    Tap(kB1);
    game.editor.gridCursor = 0;
    Tap(kB1);   // Empty on (1, 1): unchanged, nothing to save
    EXPECT_EQ(editor().modified, 0);
    ChoosePalette(12);   // wall
    PlaceAt(10, 10);
    Save();
    EXPECT_EQ(editor().modified, 0);
    // The expected file is the opened record with the one new wall and its clear count reset,
    // because a save writes the clear count as 0.
    r.clearCount = 0;
    r.map[MapIndex(10, 10)] = kCodeWall;
    uint8_t expected[kUserFloorFileSize];
    EncodeUserFloor(r, expected);
    EXPECT_EQ(SlotBytes(5), std::vector<uint8_t>(expected, expected + kUserFloorFileSize));
}

TEST_F(EditorFileTest, AFileMadeElsewhereOpensTheWayPlayWouldBuildIt) {
    UserFloorRecord r = EmptyRecord();
    r.map[MapIndex(1, 9)] = kCodeStart;    // later in row order than the Start at (3, 2)
    r.map[MapIndex(3, 2)] = kCodeStart;
    r.map[MapIndex(4, 4)] = kCodeGoal;
    r.map[MapIndex(4, 5)] = kCodeGoal;
    r.map[MapIndex(8, 3)] = kCodeWarpExit;
    r.map[MapIndex(2, 3)] = kCodeWarpExit;
    r.map[MapIndex(0, 5)] = 50;            // enemies on the border
    r.map[MapIndex(20, 7)] = 50;
    r.map[MapIndex(6, 0)] = 50;
    r.map[MapIndex(8, 14)] = 52;           // and on the bottom row
    r.map[MapIndex(6, 6)] = 55;
    r.map[MapIndex(10, 14)] = kCodeItem;
    r.map[MapIndex(11, 14)] = kCodeHazard;
    r.map[MapIndex(9, 9)] = 200;           // read as a wall
    r.map[MapIndex(12, 3)] = 5;            // no meaning: kept
    r.map[MapIndex(0, 1)] = kCodeEmpty;    // a hole in the border
    PutRecord(0, r);
    Open(0, 1);
    // Expected after opening: the first Start, Goal and Warp exit in row order stay and later ones
    // become empty; enemies on the border become border marks; an enemy or item on the bottom row
    // becomes a wall while the hazard stays; the hole in the border is marked again.
    const struct {
        int col, row, code;
    } cells[] = {
        {1, 9, kCodeEmpty}, {3, 2, kCodeStart},       {4, 4, kCodeGoal},    {4, 5, kCodeEmpty},
        {2, 3, kCodeWarpExit}, {8, 3, kCodeEmpty},    {0, 5, kCodeBorderMark}, {20, 7, kCodeBorderMark},
        {6, 0, kCodeBorderMark}, {8, 14, kCodeWall},  {6, 6, 55},           {10, 14, kCodeWall},
        {11, 14, kCodeHazard}, {9, 9, kCodeWall},     {12, 3, 5},           {0, 1, kCodeBorderMark},
    };
    for (const auto& c : cells) EXPECT_EQ(CodeAt(c.col, c.row), c.code) << c.col << "," << c.row;
    // Only the enemy at (6, 6) survives, so one enemy is counted.
    EXPECT_EQ(editor().enemies, 1);
    EXPECT_EQ(editor().once[kOnceStart].col, 3);
    EXPECT_EQ(editor().once[kOnceWarpExit].col, 2);
    // Two whole frames draw the settled cells; the scene must still be the editor.
    Frames("-", 2);   // draws
    EXPECT_EQ(game.frame.scene, kSceneEditor);
}

TEST_F(EditorFileTest, BadFilesNeverReachTheEditorAndOutOfRangeValuesAreSettled) {
    UserFloorRecord good = EmptyRecord();
    good.map[MapIndex(5, 5)] = kCodeStart;
    UserFloorRecord wild = good;
    wild.clearCount = 7;
    wild.music = 40;
    wild.background = 12;
    wild.name[0] = -5;
    wild.name[1] = 200;
    wild.name[2] = 63;
    UserFloorRecord negative = good;
    negative.clearCount = -1;
    negative.music = -2;
    negative.background = -3;
    UserFloorRecord marker98 = good;
    marker98.marker = 98;
    const struct {
        const char* what;
        UserFloorRecord record;
        long size;
        bool opens;
        int clears, music, background, glyph0, glyph1, glyph2;
    } cases[] = {
        {"whole", good, kUserFloorFileSize, true, 0, 0, 0, 45, 45, 45},
        {"short", good, kUserFloorFileSize - 1, false, 0, 0, 0, 45, 45, 45},
        {"marker only", good, 4, false, 0, 0, 0, 45, 45, 45},
        {"empty", good, 0, false, 0, 0, 0, 45, 45, 45},
        {"long", good, kUserFloorFileSize + 1, false, 0, 0, 0, 45, 45, 45},
        {"marker 98", marker98, kUserFloorFileSize, false, 0, 0, 0, 45, 45, 45},
        {"too high", wild, kUserFloorFileSize, true, 2, 6, 9, 45, 45, 63},
        {"negative", negative, kUserFloorFileSize, true, 0, 0, 0, 45, 45, 45},
    };
    // Booted once; each case then calls StartEditor on the same game, so slot 2 is rewritten and
    // reloaded over the previous case's state.
    Boot();
    game.frame.scene = kSceneEditor;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PutRecord(2, c.record, c.size);
        StartEditor(game, 2, 1);
        EXPECT_EQ(game.userFloor.marker, kUserFloorValid);   // either the file's floor or a new one
        // The Start at (5, 5) exists only in the file's map, so it shows whether the file was used
        // or a new floor was made. Short, long, marker-only, empty and marker-98 files all give a
        // new floor.
        EXPECT_EQ(CodeAt(5, 5), c.opens ? kCodeStart : kCodeEmpty);
        // For "too high", clear count 7 becomes 2, music 40 becomes 6, background 12 becomes 9,
        // glyphs -5 and 200 become 45 and 63 is kept; for "negative", every value becomes 0.
        EXPECT_EQ(game.userFloor.clearCount, c.clears);
        EXPECT_EQ(game.userFloor.music, c.music);
        EXPECT_EQ(editor().music, c.music);
        EXPECT_EQ(game.userFloor.background, c.background);
        EXPECT_EQ(game.userFloor.name[0], c.glyph0);
        EXPECT_EQ(game.userFloor.name[1], c.glyph1);
        EXPECT_EQ(game.userFloor.name[2], c.glyph2);
        // A frame with each loaded result must keep the program in the editor.
        Frames("-", 1);
        ASSERT_EQ(game.frame.scene, kSceneEditor);
    }
}

TEST_F(EditorFileTest, ASavedFileTurnsIntoTextAndBackByteForByte) {
    // Slot 7 opened as new (file state 0); B1 then enters grid editing.
    Open(7, 0);
    Tap(kB1);
    const struct {
        int field, col, row;
    } pieces[] = {{1, 2, 13}, {2, 18, 2}, {3, 10, 7}, {12, 9, 8}, {13, 4, 14}, {14, 5, 14}, {15, 11, 3},
                  {32, 3, 3},  {33, 16, 12}, {36, 6, 6}, {54, 7, 7}, {30, 12, 12}, {31, 13, 12}, {16, 1, 1}};
    for (const auto& p : pieces) {
        ChoosePalette(p.field);
        PlaceAt(p.col, p.row);
    }
    // Palette field 63 gives background 3, which the decoded file is checked for below; B3 then
    // leaves the palette.
    ChoosePalette(60 + 3);
    Tap(kB3);
    const int32_t name[kNameLength] = {0, 1, 2, 3, 4, 5, 6, 7};
    // The name is written into the user floor directly rather than through name entry.
    std::copy(name, name + kNameLength, game.userFloor.name);
    Save();
    ASSERT_EQ(editor().modified, 0);
    const std::vector<uint8_t> file = SlotBytes(7);
    ASSERT_EQ(file.size(), static_cast<size_t>(kUserFloorFileSize));
    UserFloorRecord read;
    DecodeUserFloor(file.data(), static_cast<long>(file.size()), read);
    ASSERT_EQ(read.marker, kUserFloorValid);
    EXPECT_EQ(read.background, 3);
    std::string text, error;
    // Text made from the decoded record must parse back to a record whose encoding equals the
    // saved file exactly.
    ASSERT_TRUE(TextOfRecord(read, text, error)) << error;
    UserFloorRecord back;
    ASSERT_TRUE(RecordOfText(text, back, error)) << error;
    uint8_t again[kUserFloorFileSize];
    EncodeUserFloor(back, again);
    EXPECT_EQ(std::vector<uint8_t>(again, again + kUserFloorFileSize), file);
}

TEST_F(EditorFileTest, ASaveThatCannotBeWrittenKeepsTheChangesMarked) {
    Open(1, 0);
    // A plain file stands at edit_files, so the save cannot write its file there.
    WriteBytes(UserFile("edit_files"), {1});   // a file where the folder should be
    Tap(kB1);
    ChoosePalette(1);
    PlaceAt(2, 2);
    ChoosePalette(2);
    PlaceAt(4, 2);
    Save();
    // The failed save leaves the floor marked modified and requests the hit effect.
    EXPECT_EQ(editor().modified, 1);
    EXPECT_TRUE(Requested(kSfxHit));
    // Because the changes are still unsaved, choosing leave opens the leave dialog instead of
    // leaving.
    game.editor.entry = kEntryLeave;
    Tap(kB1);
    EXPECT_EQ(editor().mode, kEditorLeave);   // leaving still asks
}
