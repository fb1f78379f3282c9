// Fires, flames and embers, and the fireballs that thaw ice and set things alight.
#include "enemy_test.h"

namespace {

class FireTest : public EnemyTest {};

// The 'r' code places a flame at (10, 8) that takes the cell's occupant slot. A shot turns it into
// embers, which free the cell, and the embers later relight into a fire that swallows further
// shots.
TEST_F(FireTest, AShotPutsAFlameOutIntoEmbersThatBecomeAFireShotsCannotPutOut) {
    StartMap(MapBuilder().At(2, 13, 'S').At(10, 8, 'r').Text());
    ASSERT_EQ(Cell(10, 8).occupant, Index());
    // The shot starts at x = 16 * 8 = 128, the left edge of column 8, at y = 136, the middle of
    // row 8, and flies right toward the flame's column, whose left edge is x = 160.
    FireShot(game, kRight, 16 * 8, 16 * 8 + 8);
    EXPECT_TRUE(Hears(kSfxFireball, "-", 12));
    EXPECT_EQ(Enemy().behaviour, kEmbers);
    EXPECT_EQ(Cell(10, 8).occupant, 0);
    EXPECT_EQ(game.shots.list.tail, 0);   // the shot was swallowed

    // 180 frames of embers, then a fire again.
    int frames = PlayUntil("-", 200, [](const Game& g) { return g.enemies.records[1].behaviour == kFire; });
    EXPECT_GE(frames, 165);
    EXPECT_LE(frames, 180);
    EXPECT_EQ(Cell(10, 8).occupant, Index());
    EXPECT_TRUE(EffectRunning(kFxIgnite));

    FireShot(game, kRight, 16 * 8, 16 * 8 + 8);
    Play("-", 12);
    EXPECT_EQ(game.shots.list.tail, 0);
    EXPECT_EQ(Enemy().behaviour, kFire);   // swallowed the shot and burns on
}

// Spawned straight into the pool, the embers never block the shot's path, so the shot's record
// stays active.
TEST_F(FireTest, EmbersShotAtLetTheShotPass) {
    StartMap(MapBuilder().At(2, 13, 'S').Text());
    SpawnEnemy(game, 10, 8, kKindEmbers, 0);
    FireShot(game, kRight, 16 * 8, 16 * 8 + 8);
    Play("-", 12);
    EXPECT_EQ(game.shots.records[1].active, 1);   // still flying past the embers
    EXPECT_EQ(Enemy().behaviour, kEmbers);
}

TEST_F(FireTest, AFireballThawsIceAndSetsFlamesAndEmbersAlight) {
    struct Case {
        const char* what;
        int kind;
        bool freeze;
        int heard;
    };
    // Each case puts one target at (8, 6) and sends a fireball left from column 13, 80 pixels
    // away. The frozen case lets one frame pass after the hit so the ice is in place before the
    // fireball arrives.
    for (const Case c : {Case{"frozen patroller", kKindVerticalPatroller, true, kSfxThaw},
                         Case{"embers", kKindEmbers, false, kSfxIgnite}, Case{"flame", kKindFlame, false, kSfxIgnite}}) {
        SCOPED_TRACE(c.what);
        StartMap(MapBuilder().At(2, 13, 'S').Text());
        SpawnEnemy(game, 8, 6, c.kind, 0);
        if (c.freeze) HitNext();
        Play("-", 1);
        SpawnEnemy(game, 13, 6, kKindFireball, kLeft);
        // Newer records follow older ones along the list, so the fireball is the second.
        const int ball = Index(1);
        bool heard = false;
        // The loop stops as soon as the fireball's record goes inactive, and it listens for the
        // case's sound in every frame before then.
        for (int f = 0; f < 40 && game.enemies.records[ball].active; ++f) heard |= Hears(c.heard);
        EXPECT_TRUE(heard);
        EXPECT_EQ(Alive(), 1);   // the fireball is spent
        if (c.freeze) {
            EXPECT_EQ(Enemy().iceTimer, 0);
            EXPECT_EQ(Count(8, 6), 0);
            EXPECT_TRUE(EffectRunning(kFxPuff));
        } else {
            EXPECT_EQ(Enemy().behaviour, kFire);
            EXPECT_EQ(Cell(8, 6).occupant, Index());
        }
        NextCase();
    }
}

// Both patrollers are frozen in the same cell, so its count reads 2. The fireball starts three
// cells away, and 30 frames are enough for it to reach them and clear both blocks at once.
TEST_F(FireTest, OneFireballThawsTwoOverlappingIceBlocks) {
    StartMap(MapBuilder().At(2, 13, 'S').Text());
    SpawnEnemy(game, 8, 6, kKindVerticalPatroller, 0);
    SpawnEnemy(game, 8, 6, kKindVerticalPatroller, 0);
    HitNext(0);
    HitNext(1);
    Play("-", 1);
    ASSERT_EQ(Count(8, 6), 2);
    SpawnEnemy(game, 11, 6, kKindFireball, kLeft);
    Play("-", 30);
    EXPECT_EQ(Alive(), 2);
    EXPECT_EQ(Enemy(0).iceTimer, 0);
    EXPECT_EQ(Enemy(1).iceTimer, 0);
    EXPECT_EQ(Count(8, 6), 0);
}

TEST_F(FireTest, AFireballStopsAtWallsButPassesBodyBlocksAndItsOwnGate) {
    struct Case {
        char cell;
        bool passes;
    };
    // The fireball starts at column 12 and flies left toward the cell at column 8. Only '>', the
    // gate that opens the other way, and the wall stop it.
    for (const Case c : {Case{'#', false}, Case{'B', true}, Case{'<', true}, Case{'>', false}, Case{'O', true}}) {
        SCOPED_TRACE(c.cell);
        StartMap(MapBuilder().At(2, 13, 'S').At(8, 6, c.cell).Text());
        SpawnEnemy(game, 12, 6, kKindFireball, kLeft);
        int minX = 9999;
        for (int f = 0; f < 60 && Alive() > 0; ++f) {
            Play("-", 1);
            if (Alive() > 0) minX = std::min(minX, Enemy().x);
        }
        // x = 16 * 8 - 8 = 120 lies 8 pixels left of column 8's left edge, so a smaller x means
        // the fireball got beyond that cell.
        EXPECT_EQ(minX < 16 * 8 - 8, c.passes) << minX;
        NextCase();
    }
}

// The fireball comes left from column 14 and the shot goes right from x = 128, so they meet in
// between, and the fireball goes out with its sound.
TEST_F(FireTest, AShotPutsOutAFireball) {
    StartMap(MapBuilder().At(2, 13, 'S').Text());
    SpawnEnemy(game, 14, 8, kKindFireball, kLeft);
    FireShot(game, kRight, 16 * 8, 16 * 8 + 8);
    bool heard = false;
    for (int f = 0; f < 20 && Alive() > 0; ++f) heard |= Hears(kSfxFireball);
    EXPECT_TRUE(heard);
    EXPECT_EQ(Alive(), 0);
}

}  // namespace
