// The cells' rules as a player meets them: strikes by shots, standing, passing, taking, clearing.
#include <filesystem>

#include "map_builder.h"
#include "play_test.h"

namespace {

class FloorRulesTest : public PlayTest {
protected:
    // One press of the fire button, then its release, and time for the shot to arrive.
    void ShootOnce(const std::string& direction = "") {
        Play(direction.empty() ? "B1" : "B1+" + direction, 1);
        Play("-", 24);
    }
};

}  // namespace

TEST_F(FloorRulesTest, IceTogglesOnEveryStrikeAndOneTimeIceFreezesForGood) {
    StartMap(MapBuilder().At(5, 13, 'S').At(8, 13, '~').At(5, 12, '=').Text());
    Play("R", 1);   // face right
    const struct {
        int strikes;
        int toggleBlocks;
    } expected[] = {{1, 1}, {2, 0}, {3, 1}};
    for (const auto& e : expected) {
        ShootOnce();
        EXPECT_EQ(Cell(8, 13).blocksBody, e.toggleBlocks) << e.strikes << " strikes";
    }
    for (int i = 0; i < 3; ++i) ShootOnce("U");
    EXPECT_EQ(Cell(5, 12).blocksBody, 1);
    EXPECT_EQ(Cell(5, 12).timer, 1);
}

TEST_F(FloorRulesTest, ABreakableBlockBreaksIntoOpenSpace) {
    StartMap(MapBuilder().At(5, 13, 'S').At(8, 13, '%').Text());
    Play("R", 1);
    ShootOnce();
    EXPECT_EQ(Cell(8, 13).kind, kKindEmpty);
    EXPECT_EQ(Cell(8, 13).blocksBody, 0);
    PlayUntil("R", 100, [](const Game& g) { return g.player.x >= 16 * 9; });
    EXPECT_GE(player().x, 16 * 9);   // walked through where it stood
}

TEST_F(FloorRulesTest, SwitchesOpenAndCloseTheirDoorsOnly) {
    StartMap(MapBuilder().At(5, 13, 'S').At(7, 13, '1').At(9, 13, 'D').At(10, 13, 'E').Text());
    Play("R", 1);
    ShootOnce();
    EXPECT_EQ(game.floor.switchState[0], 1);
    EXPECT_EQ(Cell(9, 13).blocksBody, 0);
    EXPECT_EQ(Cell(10, 13).blocksBody, 1);   // another switch's door stays shut
    ShootOnce();
    EXPECT_EQ(Cell(9, 13).blocksBody, 1);
}

TEST_F(FloorRulesTest, GatesLetBodiesThroughOneWayOnly) {
    StartMap(MapBuilder().At(5, 13, 'S').At(8, 13, '>').At(12, 13, '>').At(14, 13, '#').Text());
    PlayUntil("R", 200, [](const Game& g) { return g.player.x >= 16 * 10; });
    EXPECT_GE(player().x, 16 * 10);   // through the right-passing gate
    Play("L", 40);
    EXPECT_EQ(player().x, 16 * 9 - 8 + 4);   // the gate stops the way back: left edge on its right side
}

TEST_F(FloorRulesTest, AClockBlockOpensUnderThePlayerAndClosesAgain) {
    StartMap(MapBuilder().At(5, 12, 'S').At(5, 13, 'C').Text());
    // The player stands on the block from the first frame of play.
    EXPECT_GT(Cell(5, 13).timer, 0);
    const int start = Cell(5, 13).timer;
    EXPECT_EQ(start, 45);
    Play("-", 134);
    EXPECT_EQ(Cell(5, 13).blocksBody, 1);
    EXPECT_EQ(player().y, 16 * 12 + 8);
    Play("-", 1);   // phase 4: open
    EXPECT_EQ(Cell(5, 13).blocksBody, 0);
    Play("-", 20);
    EXPECT_GT(player().y, 16 * 12 + 8);   // the player falls through
    Play("-", 180);
    EXPECT_EQ(Cell(5, 13).timer, 0);   // closed and ready again
    EXPECT_EQ(Cell(5, 13).blocksBody, 1);
}

TEST_F(FloorRulesTest, TakingEveryItemOpensTheDoorAndEnteringItClearsTheFloor) {
    StartMap(MapBuilder().At(3, 13, 'S').At(5, 13, '*').At(7, 13, '*').At(10, 13, 'G').Text());
    EXPECT_EQ(game.floor.itemTotal, 2);
    PlayUntil("R", 100, [](const Game& g) { return g.player.x >= 16 * 7; });
    EXPECT_EQ(game.floor.itemsTaken, 2);
    EXPECT_EQ(Cell(5, 13).kind, kKindEmpty);
    PlayUntil("R", 100, [](const Game& g) { return g.flow.floorOver == 1; });
    EXPECT_EQ(game.flow.floorOver, 1);
    EXPECT_EQ(game.sound.currentMusic, kMusicFanfare);
    Play("-", 1);
    EXPECT_EQ(player().state, kOutCleared);
    Play("-", 60);
    EXPECT_EQ(game.flow.headline, 0);
    EXPECT_EQ(game.flow.retryEntries, 3);   // floor 1 of the first page is open
    EXPECT_EQ(game.settings.progress.floorCleared[0], 1);
    EXPECT_TRUE(std::filesystem::exists(UserFile("save_files/save.dat")));
}

TEST_F(FloorRulesTest, TheDoorStaysShutWhileAnItemRemains) {
    StartMap(MapBuilder().At(3, 13, 'S').At(1, 13, '*').At(6, 13, 'G').Text());
    PlayUntil("R", 100, [](const Game& g) { return g.player.x >= 16 * 8; });
    EXPECT_EQ(game.flow.floorOver, 0);
    EXPECT_EQ(Cell(6, 13).timer, 0);
}

TEST_F(FloorRulesTest, AFloorWithoutItemsOpensItsDoorAtOnce) {
    StartMap(MapBuilder().At(3, 13, 'S').At(6, 13, 'G').Text());
    EXPECT_EQ(Cell(6, 13).timer, 6);   // opening since the first frame of play
}

TEST_F(FloorRulesTest, RetryStartsTheSameFloorAndTitleLeavesPlay) {
    StartMap(MapBuilder().At(3, 13, 'S').Text());
    Play("B4", 1);
    Play("-", 61);
    ASSERT_EQ(game.flow.retryEntries, 2);
    Play("B1", 1);   // the first entry of two: retry
    EXPECT_EQ(game.frame.scene, kSceneIntro);
    EXPECT_EQ(game.flow.floorOver, 0);
    Play("-", kIntroFrames + 1);
    Play("B4", 1);
    Play("-", 61);
    Play("D", 1);
    Play("-", 1);
    Play("B1", 1);
    EXPECT_EQ(game.frame.scene, kSceneTitle);
}

TEST_F(FloorRulesTest, PauseTogglesOncePerPressAndFreezesPlay) {
    StartMap(MapBuilder().At(3, 13, 'S').Text());
    Play("B3", 1);
    EXPECT_EQ(game.flow.paused, 1);
    Play("B3+R", 10);   // held: no second toggle, and nothing moves
    EXPECT_EQ(game.flow.paused, 1);
    EXPECT_EQ(player().x, 48);
    Play("-", 1);
    Play("B3", 1);
    EXPECT_EQ(game.flow.paused, 0);
}
