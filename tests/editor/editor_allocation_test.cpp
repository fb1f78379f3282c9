// Editing allocates nothing frame by frame: moving, painting, the palette, the menu, the music
// panel and the leave dialog, in whole frames (update and drawing).
#include "allocation_counter.h"
#include "editor_fixture.h"

using namespace allocation_counter;

using EditorAllocationTest = EditorTest;

TEST_F(EditorAllocationTest, EditingFramesAllocateNothing) {
    ASSERT_TRUE(installed);
    Open(0, 0);
    Frames("B1", 1);   // edit
    Frames("-", 1);
    Frames("B3", 1);   // the palette, a wall
    Frames("D", 1);
    Frames("B1", 1);
    Frames("-", 1);
    // Allocations from here on: the replay steps are parsed before counting starts.
    Replay steps;
    std::string error;
    ASSERT_TRUE(ParseReplay("1 B1+R\n1 D\n1 B3\n1 R\n1 B4\n1 L\n1 -\n1 B2\n", steps, error)) << error;
    allocations = 0;
    counting = true;
    const auto run = [&](int step, int frames) {
        for (int i = 0; i < frames; ++i) RunFrame(game, InputOf(steps.steps[step]));
    };
    run(0, 60);   // painting to the right
    run(6, 1);
    run(1, 30);   // moving down
    run(7, 1);    // picking up
    run(2, 1);    // the palette open
    run(3, 30);
    run(6, 1);
    run(2, 1);    // closed
    run(6, 1);
    run(4, 1);    // the menu
    run(5, 30);   // round its entries
    counting = false;
    EXPECT_EQ(game.frame.scene, kSceneEditor);
    EXPECT_GT(GridCol(editor().gridCursor), 10);
    EXPECT_EQ(allocations, 0);
}
