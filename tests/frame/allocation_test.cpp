// The frame loop allocates nothing once the game has loaded: neither the game's own code
// (operator new) nor the kit underneath it (SDL's allocator).
#include "allocation_counter.h"

#include <fstream>
#include <sstream>

#include "headless_test.h"

using namespace allocation_counter;

using AllocationTest = HeadlessTest;

TEST_F(AllocationTest, FramesAfterLoadingAllocateNothing) {
    ASSERT_TRUE(installed);
    long during = -1;
    Run("", 200, [&](int frame, const Game&) {
        if (frame == 9) {
            allocations = 0;
            counting = true;
        }
        if (frame == 199) {
            counting = false;
            during = allocations;
        }
    });
    EXPECT_EQ(during, 0);
    FinishRun(game);
}

TEST_F(AllocationTest, PlayingAFloorAllocatesNothing) {
    ASSERT_TRUE(installed);
    // Floor 1 played through to its clear: walking, jumping, shooting, fires, ice, effects.
    Replay replay;
    std::string error;
    std::ifstream in(std::string(FLOORS_DIR) + "/000.replay");
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_TRUE(ParseReplay(text.str(), replay, error)) << error;
    RunStart start;
    start.floor = 0;
    // Counted from the floor's start until it is cleared: the clear itself writes save.dat.
    long during = -1;
    RunReplay(game, replay, replay.TotalFrames(), [&](int frame, const Game& g) {
        if (frame == 0) {
            allocations = 0;
            counting = true;
        }
        if (counting && g.flow.floorOver) {
            counting = false;
            during = allocations;
        }
    }, start);
    EXPECT_EQ(during, 0);
    EXPECT_STREQ(FloorOutcome(game), "cleared");
    FinishRun(game);
}
