// The settings and progress files: exact bytes, bad files, atomic writes, floor and kind marks.
#include "headless_test.h"
#include "storage/storage.h"

namespace fs = std::filesystem;

using RecordsTest = HeadlessTest;

namespace {

std::vector<uint8_t> Le(std::initializer_list<int32_t> values) {
    std::vector<uint8_t> b;
    for (int32_t v : values)
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return b;
}

}  // namespace

TEST_F(RecordsTest, ConfigBytesAreLittleEndianFieldByField) {
    game.settings.config = {99, 3, 16, {0x20, 0x10, 0x1000, 0x8000}, 1};
    ASSERT_EQ(WriteConfig(game), 0);
    EXPECT_EQ(ReadBytes(UserFile("save_files/config.dat")), Le({99, 3, 16, 0x20, 0x10, 0x1000, 0x8000, 1}));
    game = Game{};
    ReadConfig(game);
    EXPECT_EQ(game.settings.config.effectVolumeLevel, 16);
    EXPECT_EQ(game.settings.config.actionMask[2], 0x1000);
    EXPECT_EQ(game.settings.config.frameRateHidden, 1);
}

TEST_F(RecordsTest, BadConfigFilesGiveDefaults) {
    const std::vector<uint8_t> good = Le({99, 2, 3, 0x80, 0x40, 0x20, 0x10, 1});
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        bool valid;
    } cases[] = {
        {"good", good, true},
        {"empty", {}, false},
        {"short", std::vector<uint8_t>(good.begin(), good.begin() + 31), false},
        {"long", longer, false},
        {"marker 98", Le({98, 2, 3, 0x80, 0x40, 0x20, 0x10, 1}), false},
        {"action on no button", Le({99, 2, 3, 0, 0x40, 0x20, 0x10, 1}), false},
        {"action on a direction", Le({99, 2, 3, 0x80, 0x4, 0x20, 0x10, 1}), false},
        {"action on two buttons", Le({99, 2, 3, 0x80, 0x40, 0x30, 0x10, 1}), false},
        {"garbage", std::vector<uint8_t>(32, 0xFF), false},
    };
    for (const auto& c : cases) {
        WriteBytes(UserFile("save_files/config.dat"), c.bytes);
        game = Game{};
        game.settings.config.musicVolumeLevel = 77;   // must not survive a bad file
        ReadConfig(game);
        const ConfigRecord& r = game.settings.config;
        if (c.valid) {
            EXPECT_EQ(r.musicVolumeLevel, 2) << c.what;
            EXPECT_EQ(r.actionMask[0], 0x80) << c.what;
        } else {
            EXPECT_EQ(r.musicVolumeLevel, 8) << c.what;
            EXPECT_EQ(r.effectVolumeLevel, 8) << c.what;
            EXPECT_EQ(r.actionMask[0], 0x10) << c.what;
            EXPECT_EQ(r.actionMask[3], 0x80) << c.what;
            EXPECT_EQ(r.frameRateHidden, 0) << c.what;
        }
    }
    fs::remove(UserFile("save_files/config.dat"));
    ReadConfig(game);
    EXPECT_EQ(game.settings.config.musicVolumeLevel, 8);
}

TEST_F(RecordsTest, ProgressRoundTripKeepsPaddingAndFlags) {
    ProgressRecord& p = game.settings.progress;
    p.clearedCount = 2;
    p.floorCleared[0] = 1;
    p.floorCleared[100] = 1;
    p.kindMet[22] = 1;
    p.padding[1] = 0xAB;
    ASSERT_EQ(WriteProgress(game), 0);
    const std::vector<uint8_t> bytes = ReadBytes(UserFile("save_files/save.dat"));
    ASSERT_EQ(bytes.size(), 136u);
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(bytes[1], 1);
    EXPECT_EQ(bytes[101], 1);
    EXPECT_EQ(bytes[124], 1);
    EXPECT_EQ(bytes[126], 0xAB);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 132, bytes.end()), Le({99}));
    game = Game{};
    ReadProgress(game);
    EXPECT_EQ(game.settings.progress.clearedCount, 2);
    EXPECT_EQ(game.settings.progress.floorCleared[100], 1);
    EXPECT_EQ(game.settings.progress.kindMet[22], 1);
}

TEST_F(RecordsTest, BadProgressFilesForgetEverything) {
    std::vector<uint8_t> valid(136, 1);
    const std::vector<uint8_t> marker = Le({99});
    std::copy(marker.begin(), marker.end(), valid.begin() + 132);
    std::vector<uint8_t> wrongMarker = valid;
    wrongMarker[132] = 98;
    for (const auto& bytes : {std::vector<uint8_t>(135, 1), wrongMarker, std::vector<uint8_t>(500, 99)}) {
        WriteBytes(UserFile("save_files/save.dat"), bytes);
        game = Game{};
        game.settings.progress.clearedCount = 9;
        ReadProgress(game);
        EXPECT_EQ(game.settings.progress.clearedCount, 0);
        EXPECT_EQ(game.settings.progress.floorCleared[5], 0);
        EXPECT_EQ(game.settings.progress.allKindsMet, 0);
    }
}

TEST_F(RecordsTest, FailedWriteLeavesTheOldFileWhole) {
    const std::vector<uint8_t> old = Le({99, 1, 1, 0x10, 0x20, 0x40, 0x80, 0});
    WriteBytes(UserFile("save_files/config.dat"), old);
    fs::create_directories(UserFile("save_files/config.dat.tmp"));   // the temporary file cannot be made
    game.settings.config.musicVolumeLevel = 5;
    EXPECT_EQ(WriteConfig(game), -1);
    EXPECT_EQ(ReadBytes(UserFile("save_files/config.dat")), old);
}

TEST_F(RecordsTest, MarkFloorClearedCountsOnceAndAnswersWhetherTheNextIsOpen) {
    // With nothing cleared the first page holds floors 0..9.
    EXPECT_EQ(MarkFloorCleared(game, 8), 1);
    EXPECT_EQ(MarkFloorCleared(game, 9), 0);
    EXPECT_EQ(game.settings.progress.clearedCount, 2);
    fs::remove(UserFile("save_files/save.dat"));
    EXPECT_EQ(MarkFloorCleared(game, 9), 0);   // already cleared: counted once, not written again
    EXPECT_EQ(game.settings.progress.clearedCount, 2);
    EXPECT_FALSE(fs::exists(UserFile("save_files/save.dat")));

    const struct {
        int count, floor, open;
    } cases[] = {
        {4, 18, 0},  {5, 18, 1},  {5, 19, 0},  {49, 49, 0}, {50, 48, 1},
        {99, 98, 1}, {100, 99, 1}, {100, 100, 0}, {101, 99, 1},
    };
    for (const auto& c : cases) {
        game = Game{};
        game.settings.progress.clearedCount = static_cast<uint8_t>(c.count);
        game.settings.progress.floorCleared[c.floor] = 1;   // already counted
        EXPECT_EQ(MarkFloorCleared(game, c.floor), c.open) << "count " << c.count << " floor " << c.floor;
    }
}

TEST_F(RecordsTest, AllKindsMetIsRecomputedOnlyWhenAKindIsMet) {
    ProgressRecord& p = game.settings.progress;
    for (int k = 0; k < kKinds; ++k) p.kindMet[k] = 1;
    ASSERT_EQ(WriteProgress(game), 0);
    game = Game{};
    ReadProgress(game);
    EXPECT_EQ(game.settings.progress.allKindsMet, 0);
    MarkKindMet(game, 3);
    EXPECT_EQ(game.settings.progress.allKindsMet, 1);

    game = Game{};
    for (int k = 0; k < kKinds - 1; ++k) MarkKindMet(game, k);
    EXPECT_EQ(game.settings.progress.allKindsMet, 0);
    MarkKindMet(game, kKinds - 1);
    EXPECT_EQ(game.settings.progress.allKindsMet, 1);
}

TEST_F(RecordsTest, EndWritesWhatIsInMemoryEvenUnsaved) {
    Run("12 -\n", 12);
    game.settings.config.musicVolumeLevel = 3;   // changed but never saved on its screen
    FinishRun(game, FrameOutcome::kEndOrderly);
    game = Game{};
    ReadConfig(game);
    EXPECT_EQ(game.settings.config.musicVolumeLevel, 3);
}
