// User floor files: exact bytes, the clear count, bad files, text maps, and a user floor played.
#include "floors/floor_table.h"
#include "floors/user_floor_file.h"
#include "floors/user_floor_text.h"
#include "map_builder.h"
#include "play_test.h"

namespace {

// Fixture that reads and writes slot files as raw bytes and builds a sample record.
class UserFloorTest : public PlayTest {
protected:
    std::vector<uint8_t> FileBytes(int slot) const { return ReadBytes(UserFile(UserFloorPath(slot))); }
    void PutFile(int slot, const std::vector<uint8_t>& bytes) const { WriteBytes(UserFile(UserFloorPath(slot)), bytes); }
    // Music 3, background 7, name glyphs 0, 1, 2 and so on, and the first built-in floor's map.
    UserFloorRecord Sample() const {
        UserFloorRecord r;
        r.music = 3;
        r.background = 7;
        for (int i = 0; i < kNameLength; ++i) r.name[i] = i;
        std::copy(kBuiltInFloorMaps[0], kBuiltInFloorMaps[0] + kCells, r.map);
        return r;
    }
};

}  // namespace

TEST_F(UserFloorTest, RecordBytesAreLittleEndianFieldByField) {
    game.userFloor = Sample();
    // A result of 0 means the file was written.
    ASSERT_EQ(WriteUserFloorFile(game, 4, kSaveFromEditor), 0);
    const std::vector<uint8_t> b = FileBytes(4);
    ASSERT_EQ(b.size(), 364u);
    // Four 32-bit little-endian words open the file: marker 99, a zero, music 3 and background 7.
    EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 16),
              (std::vector<uint8_t>{99, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 7, 0, 0, 0}));
    // Name glyphs follow from byte 16, four bytes each, so glyph 5 sits at byte 36.
    EXPECT_EQ(b[16 + 4 * 5], 5);
    // The map starts at byte 48, one byte per cell, and runs to the last byte, 363.
    EXPECT_EQ(b[48], kCodeBorderMark);
    EXPECT_EQ(b[48 + MapIndex(10, 2)], kCodeStart);
    EXPECT_EQ(b[363], 0);
    // Slot 4 is saved as map_05.dat, so file numbers run one above slot numbers.
    EXPECT_TRUE(std::filesystem::exists(UserFile("edit_files/map_05.dat")));
}

TEST_F(UserFloorTest, ClearCountsAndTheDefaultName) {
    game.userFloor = Sample();
    for (int32_t& g : game.userFloor.name) g = 45;
    WriteUserFloorFile(game, 0, kSaveFromEditor);
    // Saving from the editor replaces the all-45 default name.
    EXPECT_EQ(std::vector<int32_t>(game.userFloor.name, game.userFloor.name + 8),
              (std::vector<int32_t>{13, 0, 13, 0, 18, 7, 8, 45}));
    // Each save after a clear raises the count, which stops at 2: 1, then 2, then 2 again.
    const int expected[] = {1, 2, 2};
    for (int count : expected) {
        WriteUserFloorFile(game, 0, kSaveAfterClear);
        ReadUserFloorFile(game, 0);
        EXPECT_EQ(game.userFloor.clearCount, count);
    }
    // A save from the editor sets the count back to 0.
    WriteUserFloorFile(game, 0, kSaveFromEditor);
    ReadUserFloorFile(game, 0);
    EXPECT_EQ(game.userFloor.clearCount, 0);
}

TEST_F(UserFloorTest, FilesThatAreNotWholeRecordsAreInvalid) {
    game.userFloor = Sample();
    WriteUserFloorFile(game, 2, kSaveFromEditor);
    const std::vector<uint8_t> good = FileBytes(2);
    std::vector<uint8_t> wrongMarker = good;
    wrongMarker[0] = 98;
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        int marker;
    } cases[] = {
        {"whole", good, kUserFloorValid},
        {"short", std::vector<uint8_t>(good.begin(), good.end() - 1), kUserFloorInvalid},
        {"empty", {}, kUserFloorInvalid},
        {"long", longer, kUserFloorInvalid},
        {"marker 98", wrongMarker, kUserFloorInvalid},
    };
    // Every case overwrites the same slot, so each read sees only its own bytes.
    for (const auto& c : cases) {
        PutFile(2, c.bytes);
        ReadUserFloorFile(game, 2);
        EXPECT_EQ(game.userFloor.marker, c.marker) << c.what;
    }
    std::filesystem::remove(UserFile(UserFloorPath(2)));
    ReadUserFloorFile(game, 2);
    // A missing file has its own marker, apart from a file that is present but invalid.
    EXPECT_EQ(game.userFloor.marker, kUserFloorMissing);
}

TEST_F(UserFloorTest, TextMapAndFileRoundTripByteForByte) {
    game.userFloor = Sample();
    game.userFloor.clearCount = 2;
    uint8_t bytes[kUserFloorFileSize];
    game.userFloor.marker = kUserFloorValid;
    EncodeUserFloor(game.userFloor, bytes);
    std::string text, error;
    // Text conversion can fail in either direction, with the reason in error.
    ASSERT_TRUE(TextOfRecord(game.userFloor, text, error)) << error;
    UserFloorRecord back;
    ASSERT_TRUE(RecordOfText(text, back, error)) << error;
    uint8_t again[kUserFloorFileSize];
    EncodeUserFloor(back, again);
    // Equal bytes show that music, background, name, map and the clear count of 2 all survive the
    // text form.
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + sizeof bytes), std::vector<uint8_t>(again, again + sizeof again));
    // The same text with a music line of 9 in front is rejected.
    EXPECT_FALSE(RecordOfText("; music 9\n" + text, back, error));
}

TEST_F(UserFloorTest, ABuiltInMapInAUserFilePlaysTheSameFloor) {
    StartBuiltIn(0);
    // Keeps the built-in floor's state, then a fresh fixture plays the same map from user slot 0.
    const Game builtIn = game;
    TearDown();
    SetUp();
    game.userFloor = Sample();
    WriteUserFloorFile(game, 0, kSaveFromEditor);
    RunStart start;
    start.userSlot = 0;
    RunReplay(game, Replay{}, 0, nullptr, start);
    Play("-", kIntroFrames + 1);
    ASSERT_EQ(game.frame.scene, kScenePlay);
    EXPECT_EQ(game.floor.userFloor, 1);
    // Music 3 gives music group 4, and the background comes straight from the file.
    EXPECT_EQ(game.floor.musicGroup, 4);
    EXPECT_EQ(game.floor.background, 7);
    EXPECT_EQ(game.floor.itemTotal, builtIn.floor.itemTotal);
    EXPECT_EQ(game.player.x, builtIn.player.x);
    EXPECT_EQ(game.player.y, builtIn.player.y);
    // Cell kinds and blocking match cell by cell, not just item count and player position.
    for (int i = 0; i < kCells; ++i) {
        EXPECT_EQ(game.floor.cells[i].kind, builtIn.floor.cells[i].kind) << i;
        EXPECT_EQ(game.floor.cells[i].blocksBody, builtIn.floor.cells[i].blocksBody) << i;
    }
}

TEST_F(UserFloorTest, AnUnreadableUserFloorBuildsTheFallbackAndFails) {
    // The right size but filled with 7, so the marker check fails.
    PutFile(6, std::vector<uint8_t>(364, 7));
    RunStart start;
    start.userSlot = 6;
    RunReplay(game, Replay{}, 0, nullptr, start);
    EXPECT_EQ(game.frame.scene, kSceneLoadFailed);
    EXPECT_EQ(game.floor.itemTotal, 5);   // the fallback floor's five items
    EXPECT_EQ(RunFrame(game), FrameOutcome::kEndAbrupt);   // the failure screen, then the end
}

TEST_F(UserFloorTest, OutOfRangeSettingsInAValidFileStayInsideWhatTheGameHas) {
    game.userFloor = Sample();
    game.userFloor.music = 40;
    game.userFloor.background = -3;
    WriteUserFloorFile(game, 1, kSaveFromEditor);
    RunStart start;
    start.userSlot = 1;
    RunReplay(game, Replay{}, 0, nullptr, start);
    // Music 40 is held to group 7 and background -3 to 0.
    EXPECT_EQ(game.floor.musicGroup, 7);
    EXPECT_EQ(game.floor.background, 0);
}
