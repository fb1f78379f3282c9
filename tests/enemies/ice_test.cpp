// Freezing: the ice block, its timer and blink, standing on it, falling with it, melting it.
#include "enemy_test.h"

namespace {

constexpr int kHorizontalPatrollerSheet = 7;
constexpr int kGroundY = 16 * 13 + 8;   // resting on the bottom row's walls

class IceTest : public EnemyTest {};

TEST_F(IceTest, AFrozenEnemySlidesToItsCellCentreStandsForTwoHundredFortyFramesBlinksAndThaws) {
    // A patroller flying right through open air, frozen a few pixels past its cell's centre.
    StartMap(MapBuilder().At(2, 13, 'S').At(10, 6, 'g').Text());
    Play("-", 3);
    const int x0 = Enemy().x;
    ASSERT_GT(x0, 160);
    HitNext();
    EXPECT_TRUE(Hears(kSfxFreeze));
    EXPECT_EQ(NewestEffect().sheet, kFxIce);
    EXPECT_EQ(Enemy().state, kEnemyFrozen);
    EXPECT_EQ(Count(10, 6), 1);
    EXPECT_EQ(Enemy().graphic, SheetCell(kHorizontalPatrollerSheet, 2));

    std::vector<int> xs, blinks;
    int thawFrame = 0, blockFrames = 0;
    for (int f = 2; f <= 260 && thawFrame == 0; ++f) {
        const bool thawSound = Hears(kSfxThaw);
        xs.push_back(Enemy().x);
        blockFrames += Cell(10, 6).frozenEnemy;
        if (Enemy().state == kEnemyFrozen && Enemy().graphic == SheetCell(kHorizontalPatrollerSheet, 3))
            blinks.push_back(Enemy().iceTimer);
        if (Enemy().state != kEnemyFrozen) {
            thawFrame = f;
            EXPECT_TRUE(thawSound);
        }
    }
    // One pixel a frame back to the centre of cell 10 from the frame of the hit, then still.
    for (int k = 0; k < x0 - 161; ++k) EXPECT_EQ(xs[k], x0 - 2 - k) << k;
    EXPECT_EQ(xs[x0 - 161], 160);
    EXPECT_EQ(xs[200], 160);
    EXPECT_EQ(thawFrame, 240);
    EXPECT_EQ(blockFrames, 238);   // an ice block from the frame after the hit to the thaw
    EXPECT_EQ(blinks, (std::vector<int>{186, 192, 198, 204, 210, 216, 222, 228, 234}));
    EXPECT_EQ(Count(10, 6), 0);
    Play("-", 2);
    EXPECT_EQ(Cell(10, 6).frozenEnemy, 0);
    EXPECT_EQ(Enemy().state, kEnemyMoving);   // flies on
    EXPECT_GT(Enemy().x, 160);
}

TEST_F(IceTest, HittingAFrozenEnemyAgainRestartsItsIce) {
    StartMap(MapBuilder().At(2, 13, 'S').At(10, 6, 'g').Text());
    HitNext();
    Play("-", 100);
    HitNext();
    EXPECT_TRUE(Hears(kSfxFreeze));
    EXPECT_EQ(Enemy().iceTimer, 1);
    Play("-", 238);
    EXPECT_EQ(Enemy().state, kEnemyFrozen);
    EXPECT_EQ(Count(10, 6), 1);   // still counted once
    Play("-", 1);
    EXPECT_EQ(Enemy().state, kEnemyMoving);   // thawed, and off again at once
    EXPECT_EQ(Enemy().iceTimer, 0);
    EXPECT_EQ(Count(10, 6), 0);
}

TEST_F(IceTest, AShotFreezesFreezableEnemiesAndIsOnlyStoppedByIceImmuneOnes) {
    struct Case {
        char enemy;
        bool freezes;
    };
    for (const Case c : {Case{'a', true}, Case{'f', true}, Case{'q', true}, Case{'i', false}, Case{'b', false},
                         Case{'k', false}}) {
        SCOPED_TRACE(c.enemy);
        // The player faces right and shoots; the enemy is two cells away on its row, a wall
        // above it keeps flyers in the line of fire.
        StartMap(MapBuilder().At(3, 13, 'S').At(5, 13, c.enemy).At(5, 12, '#').Text());
        Play("R+B1", 1);
        const int flown = PlayUntil("-", 22, [](const Game& g) { return g.shots.list.tail == 0; });
        EXPECT_LT(flown, 15);   // the shot stopped at the enemy, well short of its range
        EXPECT_EQ(Enemy().state == kEnemyFrozen, c.freezes);
        NextCase();
    }
}

TEST_F(IceTest, OneShotFreezesTwoEnemiesThatOverlap) {
    StartMap(MapBuilder().At(3, 13, 'S').Text());
    SpawnEnemy(game, 5, 13, kKindWatcher, 0);
    SpawnEnemy(game, 5, 13, kKindWatcher, 0);
    Play("R+B1", 1);
    Play("-", 12);
    EXPECT_EQ(Enemy(0).state, kEnemyFrozen);
    EXPECT_EQ(Enemy(1).state, kEnemyFrozen);
    EXPECT_EQ(Count(5, 13), 2);
}

TEST_F(IceTest, AFrozenEnemyIsAPlatformUntilItThaws) {
    StartMap(MapBuilder().At(2, 13, 'S').At(8, 13, 'a').Text());
    HitNext();
    Play("-", 2);
    ASSERT_EQ(Cell(8, 13).frozenEnemy, 1);
    // The player stands on the ice block, one cell above the ground.
    Player& p = game.player;
    p.x = 128;
    p.y = kGroundY - 16;
    p.x100 = 100 * p.x;
    p.y100 = 100 * p.y;
    p.state = kStanding;
    Play("-", 60);
    EXPECT_EQ(player().y, kGroundY - 16);
    EXPECT_EQ(player().state, kStanding);
    EXPECT_FALSE(Caught());
    // The block thaws under the player's feet: the player drops onto the watcher.
    PlayUntil("-", 240, [](const Game& g) { return g.player.state == kOutCaught; });
    EXPECT_TRUE(Caught());
    EXPECT_EQ(game.caughtPlayer.baseCell, 22);   // struck, not burned
}

TEST_F(IceTest, FrozenIceFallsWhenItsSupportBreaksAndCountsAgainWhereItLands) {
    // A watcher on a breakable block three cells above the ground.
    StartMap(MapBuilder().At(2, 13, 'S').At(8, 10, '%').At(8, 9, 'a').Text());
    HitNext();
    Play("-", 5);
    ASSERT_EQ(Count(8, 9), 1);
    game.floor.cells[CellIndex(8, 10)].struck = 1;   // broken in the next frame's floor rules
    Play("-", 2);
    EXPECT_EQ(Enemy().state, kEnemyFrozenFalling);
    EXPECT_EQ(Count(8, 9), 0);
    PlayUntil("-", 120, [](const Game& g) { return g.enemies.records[g.enemies.list.next[0]].state == kEnemyFrozen; });
    EXPECT_EQ(Enemy().state, kEnemyFrozen);
    EXPECT_EQ(Enemy().y, kGroundY);
    EXPECT_EQ(Count(8, 13), 1);
    Play("-", 1);
    EXPECT_EQ(Cell(8, 13).frozenEnemy, 1);
    EXPECT_GT(Enemy().iceTimer, 7);   // the same ice, still counting
}

TEST_F(IceTest, AFrozenFloatingEnemyStaysInTheAir) {
    StartMap(MapBuilder().At(2, 13, 'S').At(10, 6, 'f').Text());
    HitNext();
    Play("-", 30);
    EXPECT_EQ(Enemy().state, kEnemyFrozen);
    EXPECT_EQ(Enemy().y, 16 * 6 + 8);
}

TEST_F(IceTest, BurningFiresMeltIceInTheirCellButEmbersDoNot) {
    struct Case {
        int kind;
        bool melts;
    };
    for (const Case c : {Case{kKindFire, true}, Case{kKindFlame, true}, Case{kKindEmbers, false}}) {
        SCOPED_TRACE(c.kind);
        StartMap(MapBuilder().At(2, 13, 'S').At(10, 6, 'g').Text());
        SpawnEnemy(game, 10, 6, c.kind, 0);
        Play("-", 1);   // the fire takes its cell
        HitNext();
        const std::set<int> heard = PlayHearing("-", 1);
        EXPECT_EQ(heard.count(kSfxThaw) == 1, c.melts);
        EXPECT_EQ(Enemy().iceTimer == 0, c.melts);
        EXPECT_EQ(Count(10, 6), c.melts ? 0 : 1);
        EXPECT_EQ(EffectRunning(kFxPuff), c.melts);
        NextCase();
    }
}

TEST_F(IceTest, AnEnemyWarpsAfterTwelveFramesAndAFrozenOneArrivesFrozen) {
    for (const bool frozen : {false, true}) {
        SCOPED_TRACE(frozen);
        // A watcher in the warp entrance's cell; the exit is up on a ledge.
        StartMap(MapBuilder().At(2, 13, 'S').At(10, 13, 'W').At(15, 9, 'T').At(15, 10, '#').Text());
        SpawnEnemy(game, 10, 13, kKindWatcher, 0);
        if (frozen) HitNext();
        Play("-", 1);
        ASSERT_EQ(Enemy().state, kEnemyWarping);
        EXPECT_EQ(Count(10, 13), frozen ? 1 : 0);
        Play("-", 11);
        EXPECT_EQ(Enemy().x, 160);   // waits where it entered
        Play("-", 1);
        EXPECT_EQ(Enemy().x, 16 * 15);
        EXPECT_EQ(Enemy().y, 16 * 9 + 8);
        Play("-", 2);
        EXPECT_EQ(Enemy().state, frozen ? kEnemyFrozen : kEnemyStanding);
        EXPECT_EQ(Count(10, 13), 0);
        EXPECT_EQ(Count(15, 9), frozen ? 1 : 0);
        NextCase();
    }
}

}  // namespace
