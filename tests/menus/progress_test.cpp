// The road through the front end with real floors: clearing floors opens the list and its pages.
#include <fstream>
#include <sstream>

#include "menu_test.h"

namespace {

// The input that clears built-in floor 0 from its start, as replay lines.
std::string FloorZeroReplay() {
    std::ifstream in(std::string(FLOORS_DIR) + "/000.replay");
    std::stringstream text;
    text << in.rdbuf();
    std::string lines;
    for (char c : text.str()) lines += c == '\n' ? ';' : c;
    return lines;
}

// After a clear: wait for the retry menu (next, retry, title) and take its title row.
constexpr const char* kBackToTheTitle = "70 -;1 D;1 -;1 D;1 -;1 B1;2 -";

}  // namespace

TEST_F(MenuTest, ClearingTheFirstFloorBringsTheListInsteadOfTheFloor) {
    RunMenus(FromTitle("1 B1;" + FloorZeroReplay() + ";" + kBackToTheTitle));
    ASSERT_EQ(game.settings.progress.clearedCount, 1);
    EXPECT_EQ(game.frame.scene, kSceneTitle);
    EXPECT_EQ(game.menus.title.subScreen, 1);
    const FloorListState& l = game.menus.floorList;
    EXPECT_EQ(l.page, 0);
    EXPECT_EQ(l.row, 0);
    EXPECT_EQ(l.rows[0].mark.handle, l.stone[1]);
    EXPECT_EQ(l.rows[1].mark.handle, l.stone[0]);
}

TEST_F(MenuTest, TheFifthClearedFloorOpensTheSecondPage) {
    SaveProgressOf({1, 2, 3, 4});
    // The list has one page; floor 0 is its first row.
    RunMenus(FromTitle("1 B1;1 -;1 R;1 -;1 B1;" + FloorZeroReplay() + ";" + kBackToTheTitle + ";1 R;1 -"));
    ASSERT_EQ(game.settings.progress.clearedCount, 5);
    EXPECT_EQ(game.menus.floorList.lastOpenPage, 1);
    EXPECT_EQ(game.menus.floorList.page, 1);
    EXPECT_EQ(game.menus.floorList.rows[0].ones.handle, game.fonts.numberBright[1]);   // "11F"
    // The clear was written at once.
    const std::vector<uint8_t> bytes = ReadBytes(UserFile("save_files/save.dat"));
    ProgressRecord saved;
    ASSERT_TRUE(DecodeProgress(bytes.data(), static_cast<long>(bytes.size()), saved));
    EXPECT_EQ(saved.clearedCount, 5);
}
