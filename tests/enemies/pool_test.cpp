// The pool, spawning, the kind table, and touching the player.
#include <cstring>

#include "enemy_test.h"

namespace {

class PoolTest : public EnemyTest {};

// i % 19 spreads the fires over columns 1 to 19 and i / 19 over rows 2 to 5. Records 1 to 63 fill
// in order, so the last one is the tail.
TEST_F(PoolTest, SixtyThreeEnemiesFillThePoolAndAFreedRecordIsReusedFirst) {
    StartMap(MapBuilder().At(2, 13, 'S').Text());
    for (int i = 0; i < 63; ++i) SpawnEnemy(game, 1 + i % 19, 2 + i / 19, kKindFire, 0);
    ASSERT_EQ(Alive(), 63);
    ASSERT_EQ(game.enemies.list.tail, 63);
    // Flag 12 is the watcher's flag, cleared so that a spawn that fails can be seen to leave it
    // unset.
    game.settings.progress.kindMet[12] = 0;
    // A byte copy of the whole pool, so memcmp shows that a spawn into a full pool changes nothing
    // at all.
    const EnemyPool before = game.enemies;
    SpawnEnemy(game, 5, 10, kKindWatcher, 0);
    EXPECT_EQ(std::memcmp(&before, &game.enemies, sizeof before), 0);
    EXPECT_EQ(game.settings.progress.kindMet[12], 0);

    // Clearing active only marks the record. The next update takes it off the list and parks it at
    // x = -9999, and the next spawn reuses it before anything else.
    game.enemies.records[7].active = 0;   // removed in the next update
    Play("-", 1);
    EXPECT_EQ(Alive(), 62);
    EXPECT_EQ(game.enemies.records[7].x, -9999);
    SpawnEnemy(game, 5, 10, kKindWatcher, 0);
    EXPECT_EQ(game.enemies.list.tail, 7);
    // 80 is 16 * 5, the left edge of column 5 where the watcher was placed.
    EXPECT_EQ(game.enemies.records[7].x, 80);
    EXPECT_EQ(game.settings.progress.kindMet[12], 1);
}

// With the turret and 62 fires the pool is full. The turret still plays its sound and shows pose
// cell 7 at its firing frame, but no fireball record is added.
TEST_F(PoolTest, WithThePoolFullATurretStillPosesAndSoundsButFiresNothing) {
    StartMap(MapBuilder().At(2, 13, 'S').At(12, 6, 'o').At(13, 6, '#').Text());
    for (int i = 0; i < 62; ++i) SpawnEnemy(game, 1 + i % 19, 2 + i / 19, kKindFire, 0);
    Play("-", 178);
    EXPECT_TRUE(Hears(kSfxTurretFire));
    EXPECT_EQ(Alive(), 63);
    EXPECT_EQ(Enemy().graphic, SheetCell(8, 7));
}

TEST_F(PoolTest, SevenShotsInFlightFreezeSevenEnemiesAndAnEighthIsNotFired) {
    StartMap(MapBuilder().At(2, 13, 'S').Text());
    // Seven patrollers sit at columns 4, 6 … 16, and each shot starts 12 pixels left of its
    // patroller's column edge, in the middle of row 8.
    for (int col = 4; col <= 16; col += 2) SpawnEnemy(game, col, 8, kKindVerticalPatroller, 0);
    for (int col = 4; col <= 16; col += 2) FireShot(game, kRight, 16 * col - 12, 16 * 8 + 8);
    // Only seven shot records exist, so this eighth call leaves the tail at 7.
    FireShot(game, kRight, 16 * 17, 16 * 8 + 8);   // no record left: nothing flies
    EXPECT_EQ(game.shots.list.tail, 7);
    Play("-", 3);
    for (int n = 0; n < 7; ++n) EXPECT_EQ(Enemy(n).state, kEnemyFrozen) << n;
    EXPECT_EQ(game.shots.list.tail, 0);
}

TEST_F(PoolTest, EachKindStartsWithItsPictureFacingAndBox) {
    struct Case {
        int kind, dir;
        int sheet, cell, mirror;
        int top, bottom, left, right;
        int metFlag;
    };
    // At cell (5, 3): x = 80, y = 56.
    for (const Case c : {Case{kKindWatcher, 0, 0, 0, 0, 48, 63, 78, 82, 12},
                         Case{kKindShuttleUp, 0, 1, 0, 0, 53, 59, 77, 83, 13},
                         Case{kKindShuttleLeft, 0, 1, 5, 0, 53, 59, 77, 83, 14},
                         Case{kKindPatrollerRight, 0, 7, 0, 1, 52, 60, 78, 82, 16},
                         Case{kKindTurretRight, 0, 8, 9, 0, 54, 58, 78, 82, 19},
                         Case{kKindFlame, 0, 3, 4, 0, 54, 58, 78, 82, 21},
                         Case{kKindFireball, 3, 10, 6, 0, 52, 60, 76, 84, -1},
                         Case{kKindBolt, 3, 11, 0, 1, 52, 60, 76, 84, -1},
                         Case{kKindBolt, 2, 11, 0, 0, 52, 60, 76, 84, -1}}) {
        SCOPED_TRACE(c.kind);
        StartMap(MapBuilder().At(2, 13, 'S').Text());
        // Clearing every flag leaves only the one this spawn sets.
        for (uint8_t& met : game.settings.progress.kindMet) met = 0;
        SpawnEnemy(game, 5, 3, c.kind, c.dir);
        const int i = game.enemies.list.tail;
        ASSERT_EQ(i, 1);   // the first record after the head
        const EnemyRecord& e = game.enemies.records[i];
        const EnemyBox& b = game.enemies.boxes[i];
        EXPECT_EQ(e.x, 80);
        EXPECT_EQ(e.y100, 5600);
        EXPECT_EQ(e.graphic, SheetCell(c.sheet, c.cell));
        EXPECT_EQ(e.mirror, c.mirror);
        EXPECT_EQ((std::vector<int>{b.top, b.bottom, b.left, b.right}), (std::vector<int>{c.top, c.bottom, c.left, c.right}));
        for (int flag = 12; flag <= 22; ++flag)
            EXPECT_EQ(game.settings.progress.kindMet[flag], flag == c.metFlag ? 1 : 0) << flag;
        NextCase();
    }
}

// Codes past the kind table build a cell of kind empty that does not block bodies, and spawn no
// enemy.
TEST_F(PoolTest, EnemyCodesBeyondTheKindsBuildEmptyCells) {
    StartMap(MapBuilder().At(2, 13, 'S').At(6, 10, 'w').At(8, 10, 'z').At(10, 10, 's').Text());
    EXPECT_EQ(Alive(), 1);   // only the fire
    EXPECT_EQ(Cell(6, 10).kind, kKindEmpty);
    EXPECT_EQ(Cell(8, 10).blocksBody, 0);
}

TEST_F(PoolTest, TouchingAnEnemyCatchesThePlayerAndHotOnesBurn) {
    struct Case {
        const char* what;
        int kind;
        bool freeze;
        int baseCell;   // 0: not caught
    };
    // Base cell 22 is a strike and 26 a burn. A frozen watcher and embers do not catch the player
    // at all.
    for (const Case c : {Case{"watcher", kKindWatcher, false, 22}, Case{"fire", kKindFire, false, 26},
                         Case{"walker", kKindWalkerLeft, false, 22}, Case{"frozen watcher", kKindWatcher, true, 0},
                         Case{"embers", kKindEmbers, false, 0}}) {
        SCOPED_TRACE(c.what);
        StartMap(MapBuilder().At(4, 13, 'S').Text());
        SpawnEnemy(game, 5, 13, c.kind, 0);
        if (c.freeze) HitNext();
        // The player starts one cell left of the enemy, so 20 frames of walking right reach it.
        Play("R", 20);   // walks into it
        EXPECT_EQ(Caught(), c.baseCell != 0);
        if (c.baseCell) {
            EXPECT_EQ(game.caughtPlayer.baseCell, c.baseCell);
        }
        NextCase();
    }
}

}  // namespace
