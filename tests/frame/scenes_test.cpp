// The main loop's scenes as a player meets them: loading, title, Space, failure, the end.
#include <SDL.h>

#include "headless_test.h"
#include "storage/storage.h"

namespace fs = std::filesystem;

using ScenesTest = HeadlessTest;


// Scene 20 is loading and scene 30 is the title.
TEST_F(ScenesTest, LoadingPictureThenSixLoadingFramesThenTitle) {
    std::vector<int> scenes;
    const RunResult r = Run("", 8, [&](int, const Game& g) { scenes.push_back(g.frame.scene); });
    EXPECT_EQ(r.outcome, FrameOutcome::kContinue);
    EXPECT_EQ(scenes, (std::vector<int>{20, 20, 20, 20, 20, 20, 30, 30}));
    EXPECT_EQ(game.frame.loadFailed, 0);
    EXPECT_EQ(game.frame.graphicsLoaded, 1);
    FinishRun(game);
}

// Replay lines give a frame count and the input held for those frames, with - meaning no input.
// The three lines add up to the 27 frames checked below.
TEST_F(ScenesTest, SpaceReturnsToLoadingAndTitleComesBackAfterRelease) {
    std::vector<int> scenes;
    // 10 frames reach the title; Space held for 9 frames keeps the game loading; then released.
    const RunResult r = Run("10 -\n9 SPACE\n8 -\n", 27, [&](int, const Game& g) { scenes.push_back(g.frame.scene); });
    ASSERT_EQ(r.frames, 27);
    EXPECT_EQ(scenes[9], 30);
    // While Space is held, every frame stays in loading.
    for (int f = 10; f < 19; ++f) EXPECT_EQ(scenes[f], 20) << "frame " << f;
    // The pass restarted on frame 16 runs on after the release and ends on frame 22.
    EXPECT_EQ(scenes[21], 20);
    EXPECT_EQ(scenes[22], 30);
    FinishRun(game);
}

// Space is held through all seven frames. The title never shows for even one frame, because the
// frame that sets it also sends it back.
TEST_F(ScenesTest, SpaceDuringLoadingHasNoEffect) {
    std::vector<int> scenes;
    Run("8 SPACE\n", 7, [&](int, const Game& g) { scenes.push_back(g.frame.scene); });
    // The sixth loading frame sets the title and Space sends it straight back.
    EXPECT_EQ(scenes, (std::vector<int>{20, 20, 20, 20, 20, 20, 20}));
    FinishRun(game);
}

// Escape comes on the first frame, on the fourth (still loading) and on the thirteenth (title).
// The save folder is removed before each run, so the three files and their sizes must come from
// that run alone.
TEST_F(ScenesTest, EscapeEndsAnySceneAndWritesTheThreeFiles) {
    for (const char* replay : {"1 ESC\n", "3 -\n1 ESC\n", "12 -\n1 ESC\n"}) {
        fs::remove_all(userRoot / "save_files");
        const RunResult r = Run(replay, 100);
        EXPECT_EQ(r.outcome, FrameOutcome::kEndOrderly) << replay;
        EXPECT_EQ(ReadBytes(UserFile("save_files/screen.dat")).size(), 12u) << replay;
        EXPECT_EQ(ReadBytes(UserFile("save_files/save.dat")).size(), 136u) << replay;
        EXPECT_EQ(ReadBytes(UserFile("save_files/config.dat")).size(), 32u) << replay;
    }
}

// The close is pressed after frame 11 runs, and the run stops one frame later, with 13 frames
// played.
TEST_F(ScenesTest, CloseButtonEndsInOrder) {
    const RunResult r = Run("", 20, [&](int frame, const Game&) {
        if (frame == 11) kit::headless::PressCloseButton();
    });
    EXPECT_EQ(r.outcome, FrameOutcome::kEndOrderly);
    EXPECT_EQ(r.frames, 13);
    EXPECT_TRUE(fs::exists(UserFile("save_files/config.dat")));
}

TEST_F(ScenesTest, MissingAssetShowsFailureWaitsForKeyAndWritesNothing) {
    const fs::path root = CopyGameFiles();
    fs::remove(root / "game_files/sound/fall05.wav");
    kit::headless::SetRoot(root.string());
    const std::vector<uint8_t> oldConfig = {99, 0, 0, 0};
    WriteBytes(UserFile("save_files/config.dat"), oldConfig);
    std::vector<int> scenes;
    const RunResult r = Run("", 100, [&](int, const Game& g) { scenes.push_back(g.frame.scene); });
    EXPECT_EQ(r.outcome, FrameOutcome::kEndAbrupt);
    EXPECT_EQ(scenes, (std::vector<int>{20, 20, 20, 20, 20, 20, -1}));
    EXPECT_EQ(r.scene, -99);
    EXPECT_EQ(kit::headless::KeyWaits(), 1);
    EXPECT_FALSE(fs::exists(UserFile("save_files/save.dat")));
    EXPECT_FALSE(fs::exists(UserFile("save_files/screen.dat")));
    EXPECT_EQ(ReadBytes(UserFile("save_files/config.dat")), oldConfig);
}

// A kit that fails to start leaves the game unstarted, writes none of the three files and reports
// exactly one fatal line.
TEST_F(ScenesTest, KitThatCannotStartWritesNoSettingsAndSaysWhy) {
    kit::headless::FailNextStart();
    const RunResult r = Run("", 10);
    EXPECT_FALSE(r.started);
    for (const char* file : {"save_files/screen.dat", "save_files/save.dat", "save_files/config.dat"})
        EXPECT_FALSE(fs::exists(UserFile(file))) << file;
    const std::vector<std::string> fatal = kit::headless::FatalLines();
    ASSERT_EQ(fatal.size(), 1u);
    EXPECT_NE(fatal[0].find("cannot open the window"), std::string::npos) << fatal[0];
}

// screen.dat holds three little-endian 32-bit words: marker, mode and scale. Only marker 99 is
// read. Mode 0 is windowed, 1 is full screen, and any other mode falls back to asking. Scale is
// clamped to 0..3, and the window is 320 * (scale + 1) wide by 240 * (scale + 1) high: scale 2
// gives 960 × 720.
TEST_F(ScenesTest, ScreenSettingsChooseWindowAndQuestion) {
    struct Case {
        std::vector<uint8_t> file;   // empty: no file
        bool answerYes;
        int asked, width, height;
        bool fullScreen;
    };
    const auto screen = [](int marker, int mode, int scale) {
        std::vector<uint8_t> b(12);
        for (int i = 0; i < 4; ++i) {
            b[i] = static_cast<uint8_t>(marker >> (8 * i));
            b[4 + i] = static_cast<uint8_t>(mode >> (8 * i));
            b[8 + i] = static_cast<uint8_t>(scale >> (8 * i));
        }
        return b;
    };
    const Case cases[] = {
        {{}, false, 1, 640, 480, false},                 // no file: ask, scale 1
        {{}, true, 1, 640, 480, true},
        {screen(99, 7, -2), false, 1, 320, 240, false},  // clamped to ask and scale 0
        {screen(99, 0, 9), false, 0, 1280, 960, false},  // windowed, scale clamped to 3
        {screen(99, 1, 2), false, 0, 960, 720, true},
        {screen(98, 0, 3), false, 1, 640, 480, false},   // wrong marker: defaults
    };
    for (const Case& c : cases) {
        fs::remove_all(userRoot / "save_files");
        if (!c.file.empty()) WriteBytes(UserFile("save_files/screen.dat"), c.file);
        // The third argument is the answer to the question, and it decides full screen when the
        // game asks.
        kit::headless::SetDisplay(true, 1920, c.answerYes);
        const RunResult r = Run("1 ESC\n", 5);
        EXPECT_EQ(kit::headless::QuestionsAsked(), c.asked);
        EXPECT_EQ(kit::headless::WindowWidth(), c.width);
        EXPECT_EQ(kit::headless::WindowHeight(), c.height);
        EXPECT_EQ(kit::headless::FullScreen(), c.fullScreen);
        EXPECT_EQ(r.outcome, FrameOutcome::kEndOrderly);
    }
    // What is written at the end is the clamped value.
    WriteBytes(UserFile("save_files/screen.dat"), screen(99, 0, 9));
    Run("1 ESC\n", 5);
    EXPECT_EQ(ReadBytes(UserFile("save_files/screen.dat")), screen(99, 0, 3));
}
