// The whole game from a fresh install: the title, floors 1 to 101 played by their replays and
// reached through the retry menu's "next floor", the final object shot, the ending to its end
// and the title again; then the progress on disk says every floor is cleared and every kind met,
// the user floor entry opens and the floor list shows all floors cleared.
//
// Floors run on the game logic alone, as their replays were made and checked; the title, the
// menus and the ending run as whole frames, drawing included.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "floors/floor_check.h"
#include "headless_test.h"
#include "input/input.h"
#include "play/flow.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kConfirm = PadButton(1);

class WholeGame : public HeadlessTest {
protected:
    // One frame with `pad` held.
    FrameOutcome Step(uint32_t pad) {
        ++frames;
        FrameInput in;
        in.pad = pad;
        // Intro and play on the logic alone (fast); the menus and the ending as whole frames.
        if (game.frame.scene == kSceneIntro || game.frame.scene == kScenePlay) {
            UpdateFrame(game, in);
            return FrameOutcome::kContinue;
        }
        return RunFrame(game, in);
    }

    // Releases, then presses the confirm button until the scene changes (at most a second).
    void Confirm() {
        const int scene = game.frame.scene;
        for (int i = 0; i < 4; ++i) ASSERT_EQ(Step(0), FrameOutcome::kContinue);
        for (int i = 0; i < 60 && game.frame.scene == scene; ++i) ASSERT_EQ(Step(i % 8 < 4 ? kConfirm : 0), FrameOutcome::kContinue);
    }

    // Releases, presses for two frames and releases again.
    void Press(uint32_t pad) {
        for (int i = 0; i < 10; ++i) ASSERT_EQ(Step(i >= 4 && i < 6 ? pad : 0), FrameOutcome::kContinue);
    }

    void PlayFloor(int n) {
        char name[16];
        std::snprintf(name, sizeof name, "%03d.replay", n);
        std::ifstream in(fs::path(FLOORS_DIR) / name);
        std::stringstream text;
        text << in.rdbuf();
        Replay replay;
        std::string error;
        ASSERT_TRUE(ParseReplay(text.str(), replay, error)) << name << ": " << error;
        ASSERT_EQ(game.frame.scene, kSceneIntro) << "floor " << n << " did not start";
        ASSERT_EQ(game.floor.number, n);
        for (int f = 0; f < replay.TotalFrames(); ++f) ASSERT_EQ(Step(replay.At(f).pad), FrameOutcome::kContinue);
    }

    int frames = 0;
};

bool WholeHouseThere() {
    for (int n = 0; n <= kFinalFloor; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "%03d.replay", n);
        if (!fs::exists(fs::path(FLOORS_DIR) / name)) return false;
    }
    return true;
}

}  // namespace

TEST_F(WholeGame, FromTheTitleThroughEveryFloorToTheEndingAndBack) {
    if (!WholeHouseThere()) GTEST_SKIP() << "the house is not complete: some floors have no replay yet";
    ASSERT_EQ(StartProgram(game), 0);
    ASSERT_EQ(FirstMessages(game), FrameOutcome::kContinue);
    for (int i = 0; i < 100 && game.frame.scene != kSceneTitle; ++i) ASSERT_EQ(Step(0), FrameOutcome::kContinue);
    ASSERT_EQ(game.frame.scene, kSceneTitle);
    ASSERT_EQ(game.settings.progress.clearedCount, 0);

    // A fresh start: the first entry starts floor 1 at once.
    Confirm();
    for (int n = 0; n < kFinalFloor; ++n) {
        PlayFloor(n);
        ASSERT_EQ(game.player.state, kOutCleared) << "floor " << n << " was not cleared";
        ASSERT_EQ(game.flow.overCounter, kOverFrames) << "floor " << n;
        ASSERT_EQ(game.flow.retryEntries, 3) << "no next floor after floor " << n;
        ASSERT_EQ(game.flow.retryRow, 0);
        Confirm();   // "next floor"
    }
    PlayFloor(kFinalFloor);
    ASSERT_EQ(game.frame.scene, kSceneEnding) << "shooting the final object did not start the ending";

    // The ending plays to its end, waits for action 1, and the game goes back to the title.
    int i = 0;
    for (; i < 20000 && game.frame.scene != kSceneTitle; ++i)
        ASSERT_EQ(Step(i % 120 < 10 && i > 2400 ? kConfirm : 0), FrameOutcome::kContinue);
    ASSERT_EQ(game.frame.scene, kSceneTitle) << "the ending did not return to the title";

    const ProgressRecord& p = game.settings.progress;
    EXPECT_EQ(p.clearedCount, 101);
    for (int n = 0; n <= kFinalFloor; ++n) EXPECT_EQ(p.floorCleared[n], 1) << "floor " << n;
    EXPECT_EQ(p.allKindsMet, 1);

    // The user floor entry opens (down once, confirm), and back out of it with the title entry.
    ASSERT_EQ(Step(kPadDown), FrameOutcome::kContinue);
    ASSERT_EQ(Step(0), FrameOutcome::kContinue);
    EXPECT_EQ(game.menus.title.entry, 1);
    Press(kConfirm);
    EXPECT_EQ(game.menus.title.subScreen, 1) << "the user floor list did not open";

    // The file on disk says the same after an orderly end.
    FinishProgram(game, FrameOutcome::kEndOrderly);
    const std::vector<uint8_t> save = ReadBytes(UserFile("save_files/save.dat"));
    ASSERT_EQ(save.size(), sizeof(ProgressRecord));
    ProgressRecord onDisk;
    std::memcpy(&onDisk, save.data(), sizeof onDisk);
    EXPECT_EQ(onDisk.clearedCount, 101);
    EXPECT_EQ(onDisk.allKindsMet, 1);
    for (uint8_t k : onDisk.kindMet) EXPECT_EQ(k, 1);

    // Started again from those files, the floor list opens on every page and counts all floors.
    ASSERT_EQ(StartProgram(game), 0);
    ASSERT_EQ(FirstMessages(game), FrameOutcome::kContinue);
    for (int k = 0; k < 100 && game.frame.scene != kSceneTitle; ++k) ASSERT_EQ(Step(0), FrameOutcome::kContinue);
    ASSERT_EQ(game.settings.progress.clearedCount, 101);
    Press(kConfirm);
    EXPECT_EQ(game.frame.scene, kSceneTitle);
    EXPECT_EQ(game.menus.title.subScreen, 1) << "the floor list did not open";
    EXPECT_EQ(game.menus.floorList.lastOpenPage, 10);
    std::printf("the whole game took %d frames\n", frames);
}
