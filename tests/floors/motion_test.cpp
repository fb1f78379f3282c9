// The move against the grid that the player and the enemies share, on small floors: pushing out
// of walls, gates that let a mover through only in their own direction, ladder tops, and the
// hundredths a move keeps.
#include <utility>

#include "floors/motion.h"
#include "map_builder.h"
#include "play_test.h"

namespace {

class MotionTest : public PlayTest {
protected:
    // The player's box, moved from its rest point in cell (col, row) by (vx, vy) hundredths.
    GridMove MoveFrom(int col, int row, int mode, int vx, int vy, int fraction = 0) {
        const int x = RestX(col), y = RestY(row);
        return MoveAgainstGrid(game, mode, {kPlayerHalfWidth, kPlayerUp, kPlayerDown}, x, y, 100 * x + fraction,
                               100 * y + fraction, vx, vy);
    }
};

TEST_F(MotionTest, FeetStopOnTopOfWhatHoldsThemAndFallThroughDownGates) {
    // A body resting in row 10 falls 4 pixels; its feet reach row 11, where the cell is `below`.
    struct Case {
        char below;
        int mode;
        int wantY;
    } cases[] = {
        {'.', kPushVertical, RestY(10) + 4},           // open: the whole fall
        {'#', kPushVertical, RestY(10) + 0},           // a wall: the feet stop on its top
        {'_', kPushVertical, RestY(10) + 4},           // the down gate lets a fall through
        {'^', kPushVertical, RestY(10) + 0},           // the up gate does not
        {'H', kPushVertical, RestY(10) + 4},           // a ladder's top holds only a falling body
        {'H', kPushVerticalLadderTops, RestY(10) + 0},
    };
    for (const Case& c : cases) {
        StartMap(MapBuilder().At(2, 13, 'S').At(10, 11, c.below).Text());
        const GridMove m = MoveFrom(10, 10, c.mode, 0, 400);
        EXPECT_EQ(m.y, c.wantY) << c.below << " mode " << c.mode;
        EXPECT_EQ(m.yBeforePush, RestY(10) + 4) << c.below;
        EXPECT_EQ(m.after.bottom, RowOf(m.y + kPlayerDown)) << c.below;
    }
}

TEST_F(MotionTest, SidewaysAGateLetsThroughOnlyItsOwnWay) {
    // From the rest point of column 10, 5 pixels toward a cell in column 11 (right) or 9 (left):
    // a blocking cell leaves the box's edge on the last pixel before it.
    struct Case {
        char cell;
        int vx;
        int wantX;
    } cases[] = {
        {'.', 500, RestX(10) + 5},  {'#', 500, RestX(11) - 8 - 1 - kPlayerHalfWidth},
        {'>', 500, RestX(10) + 5},  {'<', 500, RestX(11) - 8 - 1 - kPlayerHalfWidth},
        {'.', -500, RestX(10) - 5}, {'#', -500, RestX(9) + 8 + kPlayerHalfWidth},
        {'<', -500, RestX(10) - 5}, {'>', -500, RestX(9) + 8 + kPlayerHalfWidth},
    };
    for (const Case& c : cases) {
        StartMap(MapBuilder().At(2, 13, 'S').At(c.vx > 0 ? 11 : 9, 10, c.cell).Text());
        const GridMove m = MoveFrom(10, 10, kPushVertical, c.vx, 0);
        EXPECT_EQ(m.x, c.wantX) << c.cell << " " << c.vx;
        EXPECT_EQ(m.xBeforePush, RestX(10) + c.vx / 100) << c.cell;
        EXPECT_EQ(m.y, RestY(10)) << c.cell;
    }
}

TEST_F(MotionTest, AMoveKeepsItsHundredthsEvenWhenPushed) {
    StartMap(MapBuilder().At(2, 13, 'S').At(11, 10, '#').Text());
    const GridMove free = MoveFrom(10, 9, kPushVertical, 125, 50, 37);
    EXPECT_EQ(free.x100, 100 * RestX(10) + 37 + 125);
    EXPECT_EQ(free.y100, 100 * RestY(9) + 37 + 50);
    const GridMove pushed = MoveFrom(10, 10, kPushVertical, 560, 0, 37);
    EXPECT_EQ(pushed.x, RestX(11) - 8 - 1 - kPlayerHalfWidth);
    EXPECT_EQ(pushed.x100, 100 * pushed.x + 97);   // 37 + 560 leaves 97 hundredths past the pixel
}

TEST_F(MotionTest, FastFallsKeepToTheRowsThatMeetACellTop) {
    StartMap(MapBuilder().At(2, 13, 'S').At(10, 12, '#').Text());
    // Rows of y in a cell → the speed a fall of 300 becomes over open space.
    const int over[16] = {300, 400, 300, 200, 300, 400, 300, 300, 300, 300, 300, 300, 300, 300, 300, 300};
    for (int r = 0; r < 16; ++r) {
        const int y = 16 * 5 + r, x = RestX(5);
        EXPECT_EQ(AlignFall(game, x - 4, x + 4, y + 7, y, 300), over[r]) << r;
    }
    // With a foot already in a body-blocking cell the speed stands, on row 1 of a cell too.
    const int y = 16 * 12 + 1, x = RestX(10);
    EXPECT_EQ(AlignFall(game, x - 4, x + 4, y + 7, y, 300), 300);
    // A fall speeds up by the frames spent falling.
    for (const auto& [frames, speed] : {std::pair{0, 50}, std::pair{3, 50}, std::pair{4, 100}, std::pair{8, 100},
                                        std::pair{9, 150}, std::pair{12, 150}, std::pair{13, 300}, std::pair{40, 300}})
        EXPECT_EQ(FallSpeed(frames), speed) << frames;
}

}  // namespace
