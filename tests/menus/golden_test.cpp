// Golden pictures of the front end: each screen as the player sees it, compared pixel for pixel
// with the PNGs in golden/. After a change meant to alter them, rewrite them with
//   HOROTAMU_UPDATE_GOLDEN=1 build/test_menus --gtest_filter='MenuGolden*'
// and look at every picture that changed.
#include "golden.h"
#include "kit/kit.h"
#include "menu_test.h"

namespace {

class MenuGolden : public MenuTest {
protected:
    // Runs the replay and compares the picture of its last frame.
    void Expect(const std::string& name, const std::string& replay) {
        Replay parsed;
        std::string error;
        ASSERT_TRUE(ParseReplay(replay, parsed, error)) << error;
        const int last = parsed.TotalFrames() - 1;
        bool reached = false;
        RunMenus(replay, [&](int frame, const Game& g) {
            if (frame != last) return;
            reached = true;
            ExpectGolden(g, MENUS_GOLDEN_DIR, name);
        });
        EXPECT_TRUE(reached);
    }
};

}  // namespace

TEST_F(MenuGolden, Title) { Expect("title", FromTitle("5 -")); }

TEST_F(MenuGolden, TitleWithUserFloorsOpen) {
    SaveProgress(30, true);
    Expect("title_open", FromTitle("1 D;3 -"));
}

TEST_F(MenuGolden, FloorListFirstPage) {
    SaveProgressOf({0, 1, 2, 4, 7});
    Expect("floor_list_page0", FromTitle("1 B1;1 -;1 D;1 -;1 D;2 -"));
}

TEST_F(MenuGolden, FloorListLastPage) {
    SaveProgress(101);
    std::string steps = "1 B1;1 -;";
    for (int i = 0; i < 10; ++i) steps += "1 R;1 -;";
    Expect("floor_list_page10", FromTitle(steps + "1 -"));
}

TEST_F(MenuGolden, UserFloorList) {
    SaveProgress(30, true);
    SaveUserFloor(0, "HAUNTED ", 1);
    SaveBrokenUserFloor(2);
    SaveUserFloor(5, "BOO     ", 2);
    SaveUserFloor(10, "ICELADDR", 0);
    Expect("user_floor_list", FromTitle("1 D;1 -;1 B1;1 -;1 D;1 -;1 D;2 -"));
}

TEST_F(MenuGolden, ConfigurationScreen) {
    ConfigRecord c;
    c.actionMask[3] = 0x2000;
    c.musicVolumeLevel = 11;
    c.effectVolumeLevel = 16;
    SaveConfig(c);
    Expect("config", FromTitle("1 D;1 -;1 D;1 -;1 B1;1 -;1 D;1 -;1 D;1 -;1 D;1 -;1 D;2 -"));
}

TEST_F(MenuGolden, NameEntry) {
    // The panel over a cleared picture: the editor beneath it is not part of this screen.
    RunMenus(FromTitle("1 -"));
    const int32_t name[8] = {7, 14, 17, 14, 45, 45, 45, 45};
    PresetNameEntry(game, name);
    game.menus.nameEntry.open = 1;
    kit::ClearTarget();
    DrawNameEntry(game);
    ExpectGolden(game, MENUS_GOLDEN_DIR, "name_entry");
}
