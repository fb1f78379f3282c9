// Turrets and gunners and what they fire.
#include "enemy_test.h"

namespace {

constexpr int kTurretSheet = 8;

class ArmedTest : public EnemyTest {};

TEST_F(ArmedTest, ATurretFiresItsFirstFireballAfterOneHundredEightyFrames) {
    // A turret facing left, fixed to the wall on its right.
    StartMap(MapBuilder().At(2, 13, 'S').At(12, 6, 'o').At(13, 6, '#').Text());
    // StartMap ran the first play frame.
    Play("-", 178);
    EXPECT_EQ(Alive(), 1);
    EXPECT_EQ(Enemy().graphic, SheetCell(kTurretSheet, 6));
    EXPECT_TRUE(Hears(kSfxTurretFire));
    ASSERT_EQ(Alive(), 2);
    EXPECT_EQ(Enemy(1).behaviour, kFireball);
    EXPECT_EQ(Enemy(1).dir, kLeft);
    EXPECT_EQ(Enemy(1).graphic, SheetCell(10, 2 * kLeft));   // flown its first frame already
    // The firing pose lasts fifteen frames.
    int posed = 0;
    for (int f = 0; f < 30; ++f) {
        Play("-", 1);
        posed += Enemy().graphic == SheetCell(kTurretSheet, 7);
    }
    EXPECT_EQ(posed, 14);   // with the frame it fired in, fifteen
}

TEST_F(ArmedTest, ATurretFallsWhenItsWallBreaksAndBreaksWhenItLands) {
    StartMap(MapBuilder().At(2, 13, 'S').At(12, 6, 'o').At(13, 6, '%').Text());
    game.floor.cells[CellIndex(13, 6)].struck = 1;   // the wall breaks in this frame's floor rules
    Play("-", 2);
    EXPECT_EQ(Enemy().state, kEnemyFalling);
    EXPECT_EQ(Enemy().floating, 0);
    bool heard = false;
    for (int f = 0; f < 120 && Alive() > 0; ++f) heard |= Hears(kSfxFireball);
    EXPECT_TRUE(heard);
    EXPECT_EQ(Alive(), 0);
    EXPECT_TRUE(EffectRunning(kFxPuff));
}

TEST_F(ArmedTest, AGunnerFiresAtOnceThenOnlyAfterWalkingMoreThanFortyEightFrames) {
    // The player on the gunner's row, to its left, behind a shot block that stops its bolts.
    StartMap(MapBuilder().At(2, 13, 'S').At(5, 13, 'O').At(14, 13, 'l').Text());
    ASSERT_EQ(Enemy().state, kEnemyFiring);   // fired at once, in the first play frame
    const int x = Enemy().x;
    EXPECT_TRUE(Hears(kSfxGunner));
    Play("-", 28);
    EXPECT_EQ(Alive(), 1);
    Play("-", 1);
    ASSERT_EQ(Alive(), 2);   // the bolt, 29 frames after the sound
    EXPECT_EQ(Enemy(1).behaviour, kBolt);
    EXPECT_EQ(Enemy(1).mirror, 0);
    Play("-", 29);
    EXPECT_EQ(Enemy().state, kEnemyFiring);
    EXPECT_EQ(Enemy().x, x);   // stood still the whole time
    Play("-", 1);
    EXPECT_EQ(Enemy().state, kEnemyStanding);

    // It decides within 30 frames to walk, and fires again once it has walked 49 frames.
    int walked = 0;
    for (int f = 0; f < 200 && Enemy().state != kEnemyFiring; ++f) {
        const bool wasWalking = Enemy().state == kEnemyMoving;
        Play("-", 1);
        walked += wasWalking && Enemy().state == kEnemyMoving;
    }
    EXPECT_EQ(Enemy().state, kEnemyFiring);
    EXPECT_EQ(walked, 49);
    EXPECT_FALSE(Caught());
}

TEST_F(ArmedTest, ABoltCatchesThePlayerWithoutBurning) {
    StartMap(MapBuilder().At(2, 13, 'S').At(8, 13, 'l').Text());
    PlayUntil("-", 200, [](const Game& g) { return g.player.state == kOutCaught; });
    EXPECT_TRUE(Caught());
    EXPECT_EQ(game.caughtPlayer.baseCell, 22);
}

TEST_F(ArmedTest, ABoltStopsAtTheFirstCellThatStopsShots) {
    struct Case {
        char cell;
        bool passes;
    };
    for (const Case c : {Case{'#', false}, Case{'1', false}, Case{'Z', false}, Case{'O', false}, Case{'H', false},
                         Case{'>', false}, Case{'<', true}, Case{'B', true}, Case{'T', true}}) {
        SCOPED_TRACE(c.cell);
        StartMap(MapBuilder().At(2, 13, 'S').At(8, 8, c.cell).Text());
        SpawnEnemy(game, 12, 8, kKindBolt, kLeft);
        int minX = 9999;
        for (int f = 0; f < 80 && Alive() > 0; ++f) {
            Play("-", 1);
            if (Alive() > 0) minX = std::min(minX, Enemy().x);
        }
        EXPECT_EQ(Alive(), 0);
        EXPECT_EQ(minX < 16 * 8 - 8, c.passes) << minX;
        if (c.cell == '1') {
            EXPECT_EQ(game.floor.switchState[0], 1);   // struck
        }
        if (c.cell == 'Z') {
            EXPECT_EQ(Cell(8, 8).timer, 0);   // springs are never struck
        }
        NextCase();
    }
}

}  // namespace
