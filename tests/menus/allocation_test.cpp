// The front end's frames allocate nothing: walking the menus, turning the list's pages and
// changing values runs on fixed records only (the game's new and SDL's allocator are counted).
#include "allocation_counter.h"
#include "menu_test.h"

using namespace allocation_counter;

TEST_F(MenuTest, WalkingTheMenusAllocatesNothing) {
    ASSERT_TRUE(installed);
    SaveProgress(100, true);
    SaveUserFloor(0, "HAUNTED ", 1);
    // Floor list: pages and rows, back; user floor list: modes and rows, back; configuration:
    // every value and a button, without leaving (leaving writes config.dat).
    std::string steps = "1 B1;1 -;";
    for (int i = 0; i < 3; ++i) steps += "1 D;1 -;";
    for (int i = 0; i < 10; ++i) steps += "1 R;1 -;";   // page 10, on back
    steps += "1 B1;1 -;1 D;1 -;1 B1;1 -;1 R;1 -;30 D;1 -;1 L;1 -;";
    for (int i = 0; i < 9; ++i) steps += "1 D;1 -;";    // back
    steps += "1 B1;1 -;1 D;1 -;1 D;1 -;1 B1;1 -;1 B6;1 -;";
    for (int i = 0; i < 9; ++i) steps += "1 D;1 -;1 R;1 -;1 L;1 -;";
    bool reachedConfig = false;
    RunMenus(FromTitle(steps), [&](int frame, const Game& g) {
        if (frame == 9) {
            allocations = 0;
            counting = true;
        }
        if (g.menus.title.entry == kTitleConfig && g.menus.config.entry == kConfigDefaults) reachedConfig = true;
    });
    counting = false;
    EXPECT_TRUE(reachedConfig);
    EXPECT_EQ(game.frame.scene, kSceneTitle);
    EXPECT_EQ(allocations, 0);
}
