// The player's movement figures and its rules against the cells, played on small floors.
#include <algorithm>

#include "map_builder.h"
#include "play_test.h"

namespace {

class PlayerTest : public PlayTest {
protected:
    // Puts a standing player with its centre at (x, y), as if it had walked there.
    void PlaceAt(int x, int y) {
        Player& p = game.player;
        p.x = x;
        p.y = y;
        p.x100 = 100 * x;
        p.y100 = 100 * y;
        p.top = y - kPlayerUp;
        p.bottom = y + kPlayerDown;
        p.left = x - kPlayerHalfWidth;
        p.right = x + kPlayerHalfWidth;
        p.state = kStanding;
        p.anim = 0;
    }
    bool Caught() const { return game.flow.floorOver == 1 && game.player.state == kOutCaught; }
};

constexpr int kGroundY = 16 * 13 + 8;   // standing on the bottom row's walls

}  // namespace

TEST_F(PlayerTest, WalksOneAndAQuarterPixelsAFrame) {
    StartMap(MapBuilder().At(5, 13, 'S').Text());
    ASSERT_EQ(player().x, 80);
    Play("R", 40);
    EXPECT_EQ(player().x, 80 + 50);
    EXPECT_EQ(player().state, kWalking);
    EXPECT_EQ(player().mirror, 1);
    Play("L", 8);
    EXPECT_EQ(player().x, 130 - 10);
    EXPECT_EQ(player().mirror, 0);
    Play("-", 1);
    EXPECT_EQ(player().state, kStanding);
}

TEST_F(PlayerTest, AJumpRisesEighteenPixelsAndLandsAgain) {
    StartMap(MapBuilder().At(5, 13, 'S').Text());
    std::vector<int> ys;
    Play("B2", 1);
    EXPECT_EQ(player().state, kCrouching);
    for (int f = 0; f < 40; ++f) {
        Play("B2", 1);   // held: one press, one jump
        ys.push_back(player().y);
    }
    EXPECT_EQ(*std::min_element(ys.begin(), ys.end()), kGroundY - 18);
    EXPECT_EQ(player().y, kGroundY);
    EXPECT_EQ(player().state, kStanding);
    // The rise: 2 frames of 3 px, 4 of 1.5, 4 of 1, 4 of 0.5, one still; the crouch before it.
    const std::vector<int> rise(ys.begin() + 2, ys.begin() + 17);
    EXPECT_EQ(rise, (std::vector<int>{213, 210, 208, 207, 205, 204, 203, 202, 201, 200, 199, 199, 198, 198, 198}));
}

TEST_F(PlayerTest, ALedgeTwoCellsUpIsOutOfReachButOneCellIsNot) {
    // A wall two cells high to the right; a step one cell high to the left.
    StartMap(MapBuilder().At(10, 13, 'S').At(12, 13, '#').At(12, 12, '#').At(7, 13, '#').Text());
    Play("B2+R", 60);
    EXPECT_EQ(player().x, 16 * 12 - 8 - 5);   // against the wall, never over it
    EXPECT_EQ(player().y, kGroundY);
    Play("L", 60);
    EXPECT_EQ(player().x, 16 * 8 - 4);   // against the step
    Play("-", 1);
    Play("B2+L", 1);
    PlayUntil("B2+L", 40, [](const Game& g) { return g.player.state == kStanding; });
    EXPECT_EQ(player().y, 16 * 12 + 8);   // landed on top of the step
    EXPECT_LT(player().x, 16 * 7 + 8);
}

TEST_F(PlayerTest, ShootingAndJumpingTogetherShoots) {
    StartMap(MapBuilder().At(5, 13, 'S').Text());
    Play("B1+B2", 1);
    EXPECT_EQ(player().state, kShooting);
    Play("B1+B2", 6);
    EXPECT_EQ(player().state, kStanding);   // the jump press was lost while held
    Play("B2", 1);
    EXPECT_EQ(player().state, kStanding);
}

TEST_F(PlayerTest, ShootingWhileRisingHoldsThePlayerForSixFrames) {
    StartMap(MapBuilder().At(5, 13, 'S').Text());
    Play("B2", 6);   // crouch 3, rise 3
    ASSERT_EQ(player().state, kRising);
    const int y = player().y;
    Play("B2+B1", 1);
    EXPECT_EQ(player().state, kShooting);
    Play("B2+B1", 4);
    EXPECT_EQ(player().state, kShooting);
    EXPECT_EQ(player().y, y);
    Play("B2+B1", 1);   // the sixth frame of the pose
    EXPECT_EQ(player().state, kRising);
    EXPECT_EQ(player().y, y);
    Play("B2+B1", 1);
    EXPECT_LT(player().y, y);   // the rise goes on from where it stopped
}

TEST_F(PlayerTest, HazardUnderOneFootIsDecidedByTheOther) {
    const struct {
        char other;     // cell under the right foot; the left foot is over a hazard
        bool caught;
    } cases[] = {{'#', false}, {'.', true}, {'M', true}, {'H', false}, {'_', true}};
    for (const auto& c : cases) {
        StartMap(MapBuilder().At(2, 11, 'S').At(2, 12, '#').At(10, 12, 'M').At(11, 12, c.other).Text());
        PlaceAt(16 * 10 + 7, 16 * 11 + 8);   // left foot over column 10, right foot over column 11
        Play("-", 1);
        EXPECT_EQ(Caught(), c.caught) << "other foot over '" << c.other << "'";
        TearDown();
        SetUp();
    }
}

TEST_F(PlayerTest, SpringsThrowThePlayerUnlessTheOtherFootStandsFirm) {
    const struct {
        char left, right;
        bool bounces;
    } cases[] = {{'Z', 'Z', true}, {'Z', '.', true}, {'Z', '#', false}, {'#', 'Z', false}, {'Z', 'M', true}};
    for (const auto& c : cases) {
        StartMap(MapBuilder().At(2, 11, 'S').At(2, 12, '#').At(10, 12, c.left).At(11, 12, c.right).Text());
        PlaceAt(16 * 10 + 7, 16 * 11 + 8);
        Play("-", 1);
        EXPECT_EQ(player().state == kRising, c.bounces) << c.left << c.right;
        if (c.bounces && c.right != 'M') {
            int top = player().y;
            for (int f = 0; f < 40; ++f) {
                Play("-", 1);
                top = std::min(top, player().y);
            }
            EXPECT_EQ(top, 16 * 11 + 8 - 66) << c.left << c.right;
        }
        TearDown();
        SetUp();
    }
}

TEST_F(PlayerTest, ClimbsALadderToTheFloorAbove) {
    // A ladder from the ground up through a floor at row 10.
    MapBuilder m;
    m.At(5, 13, 'S').Row(1, 10, "##########").At(8, 10, 'H').At(8, 11, 'H').At(8, 12, 'H').At(8, 13, 'H');
    StartMap(m.Text());
    PlayUntil("R", 200, [](const Game& g) { return g.player.x >= 128; });
    Play("U", 1);
    EXPECT_EQ(player().state, kClimbing);
    const int y = player().y;
    Play("U", 8);
    EXPECT_EQ(player().y, y - 10);   // 1.25 px a frame
    PlayUntil("U", 200, [](const Game& g) { return g.player.state == kStanding; });
    EXPECT_EQ(player().y, 16 * 9 + 8);   // on top of the floor at row 10
    Play("R", 10);
    EXPECT_EQ(player().y, 16 * 9 + 8);
}

TEST_F(PlayerTest, FallingOntoALadderTopLands) {
    MapBuilder m;
    m.At(8, 5, 'S').At(8, 10, 'H').At(8, 11, 'H').At(8, 12, 'H').At(8, 13, 'H');
    StartMap(m.Text());
    PlayUntil("-", 200, [](const Game& g) { return g.player.state == kStanding; });
    EXPECT_EQ(player().y, 16 * 9 + 8);
}

TEST_F(PlayerTest, AFloorWithoutAStartCatchesThePlayerAtOnce) {
    StartMap(MapBuilder().Text());
    Play("-", 1);
    EXPECT_TRUE(Caught());
}

TEST_F(PlayerTest, ResetEndsTheFloorAndShowsTheRetryMenuAfterSixtyFrames) {
    StartMap(MapBuilder().At(5, 13, 'S').At(15, 13, 'G').Text());
    Play("B4", 1);
    EXPECT_TRUE(Caught());
    EXPECT_EQ(game.caughtPlayer.active, 0);   // a reset leaves no body to hop away
    Play("-", 60);
    EXPECT_EQ(game.flow.overCounter, 60);
    EXPECT_EQ(game.flow.headline, 1);
    EXPECT_EQ(game.flow.retryEntries, 2);
}

TEST_F(PlayerTest, WarpEntranceCarriesThePlayerToTheExit) {
    StartMap(MapBuilder().At(5, 13, 'S').At(7, 13, 'W').At(15, 5, 'T').Text());
    PlayUntil("R", 100, [](const Game& g) { return g.player.state == kWarping; });
    Play("-", 11);
    EXPECT_EQ(player().state, kWarping);
    Play("-", 1);
    EXPECT_EQ(player().state, kFalling);
    EXPECT_EQ(player().x, 16 * 15);
    EXPECT_GE(player().y, 16 * 5 + 8);
}
