// What an enemy stands on and where a falling one comes to rest: walls, upward gates and ladder
// tops hold it; a downward gate and open air let it fall to the ground.
#include "enemy_test.h"

namespace {

constexpr int kGroundY = 16 * 13 + 8;   // resting on the bottom row's walls

class GroundTest : public EnemyTest {};

struct GroundCase {
    const char* name;
    int startRow;        // the watcher's cell in column 8
    const char* column;  // cells of column 8 from row 10 down to row 12
    int restY;           // where it stands after two seconds
};

TEST_F(GroundTest, AWatcherStandsOnWallsGatesUpAndLadderTopsAndFallsThroughTheRest) {
    const int onRow10 = 16 * 9 + 8;
    const GroundCase cases[] = {
        {"standing on a wall", 9, "#..", onRow10},
        {"standing on a gate that opens upward", 9, "^..", onRow10},
        {"standing on a ladder top", 9, "H..", onRow10},
        {"standing on a ladder that reaches the ground", 9, "HHH", onRow10},
        {"over a gate that opens downward", 9, "_..", kGroundY},
        {"over open air", 9, "...", kGroundY},
        {"dropped onto a wall", 4, "#..", onRow10},
        {"dropped onto a ladder top", 4, "HHH", onRow10},
        {"dropped onto a gate that opens downward", 4, "_..", kGroundY},
        {"dropped onto the ground", 4, "...", kGroundY},
    };
    for (const GroundCase& c : cases) {
        SCOPED_TRACE(c.name);
        MapBuilder map;
        map.At(2, 13, 'S').At(8, c.startRow, 'a');
        for (int r = 0; r < 3; ++r) map.At(8, 10 + r, c.column[r]);
        StartMap(map.Text());
        Play("-", 120);
        ASSERT_EQ(Alive(), 1);
        EXPECT_EQ(Enemy().y, c.restY);
        EXPECT_EQ(Enemy().state, kEnemyStanding);
        EXPECT_EQ(Enemy().x, 128);
        NextCase();
    }
}

// Ice counts as ground: a watcher dropped onto a frozen one lands on the ice block, and falls
// on when the block thaws.
TEST_F(GroundTest, AWatcherLandsOnAnIceBlockAndFallsWhenItThaws) {
    // The map places enemies column by column from the top: the falling watcher comes first.
    StartMap(MapBuilder().At(2, 13, 'S').At(8, 13, 'a').At(8, 4, 'a').Text());
    ASSERT_EQ(Enemy(1).y, kGroundY);
    HitNext(1);
    Play("-", 90);
    ASSERT_EQ(Enemy(1).state, kEnemyFrozen);
    EXPECT_EQ(Enemy(0).y, kGroundY - 16);
    EXPECT_EQ(Enemy(0).state, kEnemyStanding);
    PlayUntil("-", 240, [this](const Game&) { return Enemy(1).iceTimer == 0; });
    Play("-", 60);
    EXPECT_EQ(Enemy(0).state, kEnemyStanding);
    EXPECT_EQ(Enemy(0).y, kGroundY);   // both in the bottom cell once the ice is gone
}

}  // namespace
