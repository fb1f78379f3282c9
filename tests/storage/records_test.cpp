// The settings and progress files: exact bytes, bad files, atomic writes, floor and kind marks.
#include "headless_test.h"
#include "kit/kit.h"
#include "storage/storage.h"

namespace fs = std::filesystem;

using RecordsTest = HeadlessTest;

namespace {

// Packs each value as four bytes, least significant first, the byte order the record files are
// expected to have. Going through uint32_t keeps the shift defined for negative values, so
// Le({-1}) gives four 0xFF and Le({99}) gives 99, 0, 0, 0.
std::vector<uint8_t> Le(std::initializer_list<int32_t> values) {
    std::vector<uint8_t> b;
    for (int32_t v : values)
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return b;
}

}  // namespace

// The expected bytes fix the field order: the marker 99, the two volumes, the four action masks,
// then the frame-rate flag, each a four-byte integer, 32 bytes in all.
TEST_F(RecordsTest, ConfigBytesAreLittleEndianFieldByField) {
    game.settings.config = {99, 3, 16, {0x20, 0x10, 0x1000, 0x8000}, 1};
    ASSERT_EQ(WriteConfig(game), 0);
    EXPECT_EQ(ReadBytes(UserFile("save_files/config.dat")), Le({99, 3, 16, 0x20, 0x10, 0x1000, 0x8000, 1}));
    // A fresh Game shows the values below come back from the file, not from memory.
    game = Game{};
    ReadConfig(game);
    EXPECT_EQ(game.settings.config.effectVolumeLevel, 16);
    EXPECT_EQ(game.settings.config.actionMask[2], 0x1000);
    EXPECT_EQ(game.settings.config.frameRateHidden, 1);
}

// Each case writes raw bytes and reads them back. A file of at least 32 bytes with marker 99 is
// taken from its first 32 bytes, and any other file leaves the ConfigRecord{} defaults. An
// accepted file has only its unusable action masks replaced.
TEST_F(RecordsTest, ConfigFilesAreReadUpToTheRecordAndTheMarkerDecides) {
    const std::vector<uint8_t> good = Le({99, 2, 3, 0x80, 0x40, 0x20, 0x10, 1});
    std::vector<uint8_t> longer = good;
    longer.insert(longer.end(), {0xFF, 0xFF, 0xFF, 0xFF, 7});
    const ConfigRecord fromFile{99, 2, 3, {0x80, 0x40, 0x20, 0x10}, 1};
    const ConfigRecord defaults{};
    // In the mask cases an action gets its own default (0x10, 0x20, 0x40, 0x80 for actions 0 to 3,
    // as the all-wild case shows) when no other action holds it, else the first of those no one
    // holds. In the two-button case action 2 has 0x30, its default 0x40 is held by action 0, and
    // 0x10 and 0x20 are taken too, so it gets 0x80.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        ConfigRecord expected;
    } cases[] = {
        {"good", good, fromFile},
        {"longer than the record: its first 32 bytes", longer, fromFile},
        {"empty", {}, defaults},
        {"short", std::vector<uint8_t>(good.begin(), good.begin() + 31), defaults},
        {"marker 98", Le({98, 2, 3, 0x80, 0x40, 0x20, 0x10, 1}), defaults},
        {"garbage", std::vector<uint8_t>(32, 0xFF), defaults},
        // Unusable masks get a button; volumes, flag and the usable masks stay.
        {"action on no button", Le({99, 2, 3, 0, 0x40, 0x20, 0x10, 1}), {99, 2, 3, {0x80, 0x40, 0x20, 0x10}, 1}},
        {"action on a direction", Le({99, 2, 3, 0x10, 0x4, 0x40, 0x80, 1}), {99, 2, 3, {0x10, 0x20, 0x40, 0x80}, 1}},
        {"action on two buttons, its default held by another",
         Le({99, 2, 3, 0x40, 0x20, 0x30, 0x10, 1}), {99, 2, 3, {0x40, 0x20, 0x80, 0x10}, 1}},
        {"every mask wild", Le({99, 16, 0, -1, 0x10000, 0x3, 0x0, 0}), {99, 16, 0, {0x10, 0x20, 0x40, 0x80}, 0}},
        {"defaults all held: first free button", Le({99, 5, 5, 0x20, 0x10, 0x7, 0x40, 0}),
         {99, 5, 5, {0x20, 0x10, 0x80, 0x40}, 0}},
    };
    for (const auto& c : cases) {
        WriteBytes(UserFile("save_files/config.dat"), c.bytes);
        game = Game{};
        game.settings.config.musicVolumeLevel = 77;   // must not survive a refused file
        ReadConfig(game);
        const ConfigRecord& r = game.settings.config;
        EXPECT_EQ(r.musicVolumeLevel, c.expected.musicVolumeLevel) << c.what;
        EXPECT_EQ(r.effectVolumeLevel, c.expected.effectVolumeLevel) << c.what;
        for (int k = 0; k < 4; ++k) EXPECT_EQ(r.actionMask[k], c.expected.actionMask[k]) << c.what << " action " << k;
        EXPECT_EQ(r.frameRateHidden, c.expected.frameRateHidden) << c.what;
    }
    // Without any file the read is expected to leave the music volume at 8.
    fs::remove(UserFile("save_files/config.dat"));
    ReadConfig(game);
    EXPECT_EQ(game.settings.config.musicVolumeLevel, 8);
}

// Files longer than their record are accepted and only the record's bytes are used. Here
// screen.dat's record is 12 bytes (marker, window mode, scale), and save.dat's is 136 bytes
// followed by 64 stray bytes of 0xEE.
TEST_F(RecordsTest, LongScreenAndProgressFilesKeepWhatTheirRecordHolds) {
    // A 13-byte screen.dat (a stray byte at the end) keeps the player's window choice.
    std::vector<uint8_t> screen = Le({99, 0, 2});
    screen.push_back(0x0A);
    WriteBytes(UserFile("save_files/screen.dat"), screen);
    ReadScreenSettings(game);
    EXPECT_EQ(game.settings.screen.windowMode, 0);
    EXPECT_EQ(game.settings.screen.scale, 2);

    // Progress layout used here and below: byte 0 is the cleared count, byte 1 + f the flag of
    // floor f, and bytes 132 to 135 the marker 99 as a four-byte integer.
    std::vector<uint8_t> progress(136, 0);
    progress[0] = 1;
    progress[1 + 7] = 1;
    const std::vector<uint8_t> marker = Le({99});
    std::copy(marker.begin(), marker.end(), progress.begin() + 132);
    progress.insert(progress.end(), 64, 0xEE);
    WriteBytes(UserFile("save_files/save.dat"), progress);
    ReadProgress(game);
    EXPECT_EQ(game.settings.progress.clearedCount, 1);
    EXPECT_EQ(game.settings.progress.floorCleared[7], 1);
}

// Each reader is expected to log one line per refused or mended file, and kit::End must run before
// Log.txt is read so the log is complete. The log numbers actions from one, so its line about
// action 2 is actionMask[1], mended from 0x30 to its default 0x20.
TEST_F(RecordsTest, TheLogNamesEveryRefusedOrMendedSettingsFile) {
    WriteBytes(UserFile("save_files/screen.dat"), Le({99, 1}));                         // short
    WriteBytes(UserFile("save_files/config.dat"), Le({99, 8, 8, 0x10, 0x30, 0x40, 0x80, 0}));   // a wild mask
    std::vector<uint8_t> progress(136, 0);
    progress[132] = 98;                                                                  // wrong marker
    WriteBytes(UserFile("save_files/save.dat"), progress);
    ReadScreenSettings(game);
    ReadConfig(game);
    ReadProgress(game);
    kit::End();   // closes the log
    const std::vector<uint8_t> bytes = ReadBytes(UserFile("save_files/Log.txt"));
    const std::string log(bytes.begin(), bytes.end());
    for (const char* line : {"save_files/screen.dat: 8 bytes, shorter than its 12-byte record; defaults used",
                             "save_files/config.dat: action 2 has button mask 0x30, not one button; it gets 0x20",
                             "save_files/save.dat: marker 98, not 99; defaults used"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\nin the log:\n" << log;
    EXPECT_EQ(game.settings.config.actionMask[1], 0x20);
}

// The offsets checked fix more of the layout: kindMet[22] lands at byte 124 and padding[1] at byte
// 126. Padding is written from memory, so 0xAB comes back.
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

// Each bad file must clear the whole progress record rather than keep the 9 set before the read.
// The 500-byte file of 99s is long enough, but its bytes 132 to 135 read as the integer
// 0x63636363, not 99, so its marker refuses it.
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

// A directory named config.dat.tmp stops the temporary file from being made. The test relies on
// WriteConfig writing that temporary first and replacing config.dat only after it succeeds, so a
// failure returns -1 with the old bytes whole.
TEST_F(RecordsTest, FailedWriteLeavesTheOldFileWhole) {
    const std::vector<uint8_t> old = Le({99, 1, 1, 0x10, 0x20, 0x40, 0x80, 0});
    WriteBytes(UserFile("save_files/config.dat"), old);
    fs::create_directories(UserFile("save_files/config.dat.tmp"));   // the temporary file cannot be made
    game.settings.config.musicVolumeLevel = 5;
    EXPECT_EQ(WriteConfig(game), -1);
    EXPECT_EQ(ReadBytes(UserFile("save_files/config.dat")), old);
}

// MarkFloorCleared returns 1 when the floor after the cleared one is open. It counts a floor only
// the first time and writes save.dat only on a change, so marking floor 9 again after the file is
// removed must not recreate it.
TEST_F(RecordsTest, MarkFloorClearedCountsOnceAndAnswersWhetherTheNextIsOpen) {
    // With nothing cleared the first page holds floors 0..9.
    EXPECT_EQ(MarkFloorCleared(game, 8), 1);
    EXPECT_EQ(MarkFloorCleared(game, 9), 0);
    EXPECT_EQ(game.settings.progress.clearedCount, 2);
    fs::remove(UserFile("save_files/save.dat"));
    EXPECT_EQ(MarkFloorCleared(game, 9), 0);   // already cleared: counted once, not written again
    EXPECT_EQ(game.settings.progress.clearedCount, 2);
    EXPECT_FALSE(fs::exists(UserFile("save_files/save.dat")));

    // Each case's count already includes its floor. The pairs sit on either side of where the
    // answer flips, for example count 4 against count 5 for floor 18.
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

// Reading a file does not set allKindsMet even when every kindMet byte is 1. Only MarkKindMet
// recomputes it, and it turns 1 only once the last of the kKinds kinds is marked.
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

// An orderly FinishRun is expected to save the configuration as it stands in memory, including a
// volume changed without saving on its screen.
TEST_F(RecordsTest, EndWritesWhatIsInMemoryEvenUnsaved) {
    Run("12 -\n", 12);
    game.settings.config.musicVolumeLevel = 3;   // changed but never saved on its screen
    FinishRun(game, FrameOutcome::kEndOrderly);
    game = Game{};
    ReadConfig(game);
    EXPECT_EQ(game.settings.config.musicVolumeLevel, 3);
}
