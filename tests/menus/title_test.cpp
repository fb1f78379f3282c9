// The title menu and its dispatch to the sub-screens.
#include "menu_test.h"

namespace {

struct CursorCase {
    const char* name;
    const char* steps;      // after the title appears
    int entry;              // where the cursor ends
    std::vector<int> effects;
};

class TitleCursor : public MenuTest, public ::testing::WithParamInterface<CursorCase> {};

}  // namespace

TEST_P(TitleCursor, MovesAndSounds) {
    const CursorCase& c = GetParam();
    RunMenus(FromTitle(c.steps));
    EXPECT_EQ(game.frame.scene, kSceneTitle);
    EXPECT_EQ(game.menus.title.subScreen, 0);
    EXPECT_EQ(game.menus.title.entry, c.entry);
    EXPECT_EQ(EffectsPlayed(), c.effects);
}

INSTANTIATE_TEST_SUITE_P(
    Title, TitleCursor,
    ::testing::Values(CursorCase{"UpWrapsToQuit", "1 U;2 -", 3, {kSfxMenuMove}},
                      CursorCase{"DownWrapsToStart", "1 U;1 -;1 D;2 -", 0, {kSfxMenuMove, kSfxMenuMove}},
                      CursorCase{"SidewaysDoesNothing", "1 L;1 -;1 R;2 -", 0, {}},
                      // Not open until every kind has been met: only the confirm sound.
                      CursorCase{"UserFloorsRefused", "1 D;1 -;1 B1;2 -", 1, {kSfxMenuMove, kSfxMenuConfirm}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, HoldingDownMovesAtOnceThenAfterTwentyFramesThenEverySecond) {
    std::vector<int> entries;
    RunMenus(FromTitle("40 D"), [&](int frame, const Game& g) {
        if (frame >= 9) entries.push_back(g.menus.title.entry);
    });
    std::vector<int> moves;   // frames since D went down on which the cursor moved
    for (size_t i = 1; i < entries.size(); ++i)
        if (entries[i] != entries[i - 1]) moves.push_back(static_cast<int>(i) - 1);
    EXPECT_EQ(moves, (std::vector<int>{0, 21, 23, 25, 27, 29, 31, 33, 35, 37, 39}));
}

TEST_F(MenuTest, NothingClearedStartsTheFirstFloorWithoutAList) {
    bool listShown = false;
    RunMenus(FromTitle("1 B1"), [&](int, const Game& g) {
        if (g.frame.scene == kSceneTitle && g.menus.title.subScreen == 1) listShown = true;
    });
    EXPECT_FALSE(listShown);
    EXPECT_EQ(game.frame.scene, kSceneIntro);
    EXPECT_EQ(game.floor.number, 0);
    EXPECT_EQ(game.floor.userFloor, 0);
}

TEST_F(MenuTest, LeavingTheFirstFloorUnclearedShowsTheMenuAgain) {
    // Start floor 0, reset it once play has begun, and take the retry menu's title row.
    RunMenus(FromTitle("1 B1;150 -;1 B4;70 -;1 D;2 -;1 B1;3 -"));
    EXPECT_EQ(game.settings.progress.clearedCount, 0);
    EXPECT_EQ(game.frame.scene, kSceneTitle);
    EXPECT_EQ(game.menus.title.subScreen, 0);
    EXPECT_EQ(game.menus.title.entry, 0);
    EXPECT_EQ(game.menus.title.cursor.y, 152);
}

TEST_F(MenuTest, UserFloorsOpenOnceEveryKindIsMet) {
    SaveProgress(5, true);
    RunMenus(FromTitle("1 D;1 -;1 B1;2 -"));
    EXPECT_EQ(game.menus.title.entry, 1);
    EXPECT_EQ(game.menus.title.subScreen, 1);
}

TEST_F(MenuTest, HeldConfirmDoesNotConfirmInTheSubScreenItOpens) {
    SaveProgress(5);
    // The floor list: held for 100 frames, nothing starts; released and pressed, floor 0 starts.
    RunMenus(FromTitle("100 B1"));
    EXPECT_EQ(game.frame.scene, kSceneTitle);
    EXPECT_EQ(game.menus.title.subScreen, 1);
    EXPECT_EQ(game.menus.floorList.row, 0);
}

TEST_F(MenuTest, ReleasedAndPressedAgainConfirmsInTheSubScreen) {
    SaveProgress(5);
    RunMenus(FromTitle("100 B1;1 -;1 B1;1 -"));
    EXPECT_EQ(game.frame.scene, kSceneIntro);
    EXPECT_EQ(game.floor.number, 0);
}

TEST_F(MenuTest, HeldConfirmDoesNotLeaveTheConfigurationScreen) {
    // Opened with the cursor then on the first action: held confirm changes nothing there.
    RunMenus(FromTitle("1 D;1 -;1 D;1 -;100 B1"));
    EXPECT_EQ(game.menus.title.entry, 2);
    EXPECT_EQ(game.menus.title.subScreen, 1);
    EXPECT_EQ(game.menus.config.entry, 0);
    EXPECT_EQ(game.settings.config.actionMask[0], 0x10);
}

TEST_F(MenuTest, QuitEndsTheProgramAndWritesTheSettings) {
    const RunResult r = RunMenus(FromTitle("1 U;1 -;1 B1;5 -"));
    EXPECT_EQ(r.outcome, FrameOutcome::kEndOrderly);
    EXPECT_TRUE(std::filesystem::exists(UserFile("save_files/config.dat")));
    EXPECT_TRUE(std::filesystem::exists(UserFile("save_files/screen.dat")));
}
