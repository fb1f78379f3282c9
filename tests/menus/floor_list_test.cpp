// The built-in floor list: pages opened by the cleared count, the two cursors, choosing a floor.
#include "menu_test.h"
#include "kit/kit.h"
#include "menus/front_end.h"

namespace {

// Title entry 0 confirmed, then the steps inside the list.
std::string InList(const std::string& steps) { return FromTitle("1 B1;1 -;" + steps); }

// Each press lasts one frame and is followed by one frame of "-", so repeated presses stay
// separate; Repeat("D", 3) gives "1 D;1 -;1 D;1 -;1 D;1 -;".
std::string Repeat(const char* press, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += std::string("1 ") + press + ";1 -;";
    return s;
}

}  // namespace

// Each case pairs a cleared count with the last page it opens: 4 keeps only page 0, 5 opens page
// 1, 100 opens page 10, and 101 still stops at 10.
TEST(FloorListPages, OpenAtTheThresholds) {
    const struct {
        int count, lastOpenPage;
    } cases[] = {{0, 0}, {4, 0}, {5, 1}, {9, 1}, {10, 2}, {19, 3}, {20, 4}, {49, 4}, {50, 5},
                 {55, 6}, {60, 7}, {65, 8}, {79, 8}, {80, 9}, {99, 9}, {100, 10}, {101, 10}};
    for (const auto& c : cases) EXPECT_EQ(LastOpenPage(c.count), c.lastOpenPage) << "count " << c.count;
}

struct PageCase {
    int count, rights, page;
};

class PageTurn : public MenuTest, public ::testing::WithParamInterface<PageCase> {};

// Each case presses right more often than pages are open, so the page must stop at the last open
// one; count 20 with nine rights ends on page 4.
TEST_P(PageTurn, StopsAtTheLastOpenPage) {
    const PageCase& c = GetParam();
    SaveProgress(c.count);
    RunMenus(InList(Repeat("R", c.rights)));
    const FloorListState& l = game.menus.floorList;
    EXPECT_EQ(l.page, c.page);
    EXPECT_EQ(l.next.handle, game.fonts.nameDim[58]) << "the next-page arrow is dim on the last open page";
}

// The name generator turns each case's count into a suite name such as count20.
INSTANTIATE_TEST_SUITE_P(Counts, PageTurn,
                         ::testing::Values(PageCase{4, 2, 0}, PageCase{5, 3, 1}, PageCase{20, 9, 4}, PageCase{100, 12, 10}),
                         [](const auto& info) { return "count" + std::to_string(info.param.count); });

// Count 20 opens pages 0 to 4: two rights reach page 2, and four lefts run two past page 0, which
// must hold; only the previous arrow turns dim.
TEST_F(MenuTest, LeftStopsAtTheFirstPage) {
    SaveProgress(20);
    RunMenus(InList(Repeat("R", 2) + Repeat("L", 4)));
    EXPECT_EQ(game.menus.floorList.page, 0);
    EXPECT_EQ(game.menus.floorList.previous.handle, game.fonts.nameDim[59]);
    EXPECT_EQ(game.menus.floorList.next.handle, game.fonts.nameBright[58]);
}

// The callback records the row on every frame, so the run's path through page 10's rows can be
// checked after it ends.
TEST_F(MenuTest, TheLastPageHoldsFloor100AndBack) {
    SaveProgress(100);
    std::vector<int> rows;
    RunMenus(InList(Repeat("R", 10) + "1 D;1 -;1 D;1 -;1 D;1 -"),
             [&](int, const Game& g) { rows.push_back(g.menus.floorList.row); });
    const FloorListState& l = game.menus.floorList;
    ASSERT_EQ(l.page, 10);
    EXPECT_EQ(l.rowMax, 1);
    // Down alternates between floor 100 and back.
    std::vector<int> seen;
    // Equal rows on neighbouring frames are dropped, so each press counts once; with rowMax 1,
    // three downs from row 0 give 0, 1, 0, 1.
    for (int r : rows)
        if (seen.empty() || seen.back() != r) seen.push_back(r);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 0, 1}));
}

// The top floor's words are longer than a row's number: they must not run under the cursor or
// the cleared mark, and the mark must stay inside the list's panel (x 114 to 214).
TEST_F(MenuTest, TheTopFloorsWordsKeepClearOfTheCursorAndItsMark) {
    // Ten rights from page 0 reach page 10, the only page holding floor 100's words; the sizes
    // give the right edges to compare left to right: cursor, words, then mark.
    SaveProgress(100);
    RunMenus(InList(Repeat("R", 10) + "1 -"));
    const FloorListState& l = game.menus.floorList;
    ASSERT_EQ(l.page, 10);
    int w = 0, h = 0, markW = 0, markH = 0, cursorW = 0, cursorH = 0;
    ASSERT_TRUE(kit::ImageSize(l.floor100.handle, &w, &h));
    ASSERT_TRUE(kit::ImageSize(l.floor100Mark.handle, &markW, &markH));
    ASSERT_TRUE(kit::ImageSize(l.cursor.handle, &cursorW, &cursorH));
    EXPECT_EQ(l.floor100.y, l.cursor.y);
    EXPECT_EQ(l.floor100Mark.y, l.floor100.y);
    EXPECT_LE(l.cursor.x + cursorW, l.floor100.x);
    EXPECT_LE(l.floor100.x + w, l.floor100Mark.x);
    EXPECT_LE(l.floor100Mark.x + markW, 214);
}

// On page 10 row 1 is back; turning left keeps the index, and on page 9 row 1 is a floor.
TEST_F(MenuTest, TurningBackFromTheLastPageKeepsTheRow) {
    SaveProgress(100);
    RunMenus(InList(Repeat("R", 10) + "1 D;1 -;1 L;1 -"));
    EXPECT_EQ(game.menus.floorList.page, 9);
    EXPECT_EQ(game.menus.floorList.row, 1);   // floor 91, not back
}

// Nine rights and five downs put the cursor on page 9's row 5; page 10 has only rows 0 and 1, so
// the row lands on 1, which is back.
TEST_F(MenuTest, TurningToTheLastPageBelowItsFirstRowLandsOnBack) {
    SaveProgress(100);
    RunMenus(InList(Repeat("R", 9) + Repeat("D", 5) + "1 R;1 -"));
    EXPECT_EQ(game.menus.floorList.page, 10);
    EXPECT_EQ(game.menus.floorList.row, 1);
}

// The confirm on back must also return the list's row to 0, so the list opens on its first row
// next time.
TEST_F(MenuTest, BackReturnsToTheTitleOnItsFirstEntry) {
    SaveProgress(5);
    RunMenus(InList("1 U;1 -;1 B1;2 -"));   // up from the first row wraps to back
    EXPECT_EQ(game.frame.scene, kSceneTitle);
    EXPECT_EQ(game.menus.title.subScreen, 0);
    EXPECT_EQ(game.menus.title.entry, 0);
    EXPECT_EQ(game.menus.floorList.row, 0);
}

TEST_F(MenuTest, AFloorPlayedFromTheListReopensItOnThatFloor) {
    SaveProgress(20);
    // Floor 37: page 3, row 7. Reset it once it plays and take the retry menu's title row.
    bool started = false;
    // The started flag is sticky through the "||", so it stays true once floor 37's intro has been
    // seen on any frame, even after the scene moves on.
    RunMenus(InList(Repeat("R", 3) + Repeat("D", 7) + "1 B1;150 -;1 B4;70 -;1 D;2 -;1 B1;2 -"),
             [&](int, const Game& g) { started = started || (g.frame.scene == kSceneIntro && g.floor.number == 37); });
    EXPECT_TRUE(started);
    EXPECT_EQ(game.frame.scene, kSceneTitle);
    EXPECT_EQ(game.menus.title.entry, 0);
    EXPECT_EQ(game.menus.title.subScreen, 1);
    EXPECT_EQ(game.menus.floorList.page, 3);
    EXPECT_EQ(game.menus.floorList.row, 7);
    // Rows are 16 pixels apart from y 32, so row 7 puts the cursor at 32 + 112 = 144.
    EXPECT_EQ(game.menus.floorList.cursor.y, 32 + 16 * 7);
}

TEST_F(MenuTest, RowsShowNumbersAndClearedMarks) {
    // Page 1 shows floors 10 to 19, and of the saved floors only 11 and 12 fall there, so just
    // those two rows get the cleared stone.
    SaveProgressOf({0, 2, 3, 11, 12});
    RunMenus(InList("1 R;1 -"));
    const FloorListState& l = game.menus.floorList;
    ASSERT_EQ(l.page, 1);
    for (int r = 0; r < 10; ++r) {
        const int floor = 10 + r;
        const bool cleared = floor == 11 || floor == 12;
        EXPECT_EQ(l.rows[r].mark.handle, l.stone[cleared ? 1 : 0]) << "floor " << floor;
        // Shown from 1: floor 10 is "11", its ones digit one cell right of a one-digit number.
        const int shown = floor + 1;
        EXPECT_EQ(l.rows[r].ones.handle, game.fonts.numberBright[shown % 10]);
        EXPECT_EQ(l.rows[r].tens.handle, game.fonts.numberBright[shown / 10]);
        EXPECT_EQ(l.rows[r].hundreds.handle, game.fonts.numberBright[kBlankDigit]);
        EXPECT_EQ(l.rows[r].tens.x, 144);
    }
}

struct CountCase {
    int count, onesX;
};

class ClearedCount : public MenuTest, public ::testing::WithParamInterface<CountCase> {};

// Digits run ones, tens, hundreds, and each extra digit moves the ones cell 8 pixels right: 7 at
// 180, 42 at 188, 100 at 196; for 100 the digits are 0, 0 and 1.
TEST_P(ClearedCount, ShowsItsDigitsWithBlankLeadingCells) {
    const CountCase& c = GetParam();
    SaveProgress(c.count);
    RunMenus(InList("1 -"));
    const DrawItem* d = game.menus.floorList.countDigits;
    EXPECT_EQ(d[0].x, c.onesX);
    EXPECT_EQ(d[0].handle, game.fonts.numberBright[c.count % 10]);
    EXPECT_EQ(d[1].handle, game.fonts.numberBright[c.count >= 10 ? c.count / 10 % 10 : kBlankDigit]);
    EXPECT_EQ(d[2].handle, game.fonts.numberBright[c.count >= 100 ? 1 : kBlankDigit]);
}

INSTANTIATE_TEST_SUITE_P(Counts, ClearedCount,
                         ::testing::Values(CountCase{7, 180}, CountCase{42, 188}, CountCase{100, 196}),
                         [](const auto& info) { return "count" + std::to_string(info.param.count); });
