// The built-in floor list: pages of ten floors that open as more distinct floors are cleared,
// a row cursor (up and down, with back as the last row) and a page cursor (left and right).
#include "floors/floor_start.h"
#include "frame/game.h"
#include "kit/kit.h"
#include "menus/front_end.h"
#include "menus/menus.h"

namespace {

constexpr int kRowY = 32;
constexpr int kRowSpacing = 16;
constexpr int kSuffixGlyph = 5;
constexpr int kPreviousGlyph = 59, kNextGlyph = 58;
constexpr int kMarkX = 184;
constexpr int kTopFloorMarkX = 204;

// Row 0 is at y 32 and each next row 16 lower. The back row is RowY(10) = 192 on pages 0..9 and
// RowY(1) = 48 on page 10, where the two back pictures are placed.
int RowY(int row) { return kRowY + kRowSpacing * row; }

int32_t StoneOf(const Game& g, int floor) {
    return g.menus.floorList.stone[g.settings.progress.floorCleared[floor] != 0 ? 1 : 0];
}

// Three digit cells of n with the ones digit at onesX, blank where n has no such digit.
void PlaceNumber(const Game& g, int n, int onesX, int y, DrawItem& ones, DrawItem& tens, DrawItem& hundreds) {
    ones = {onesX, y, g.fonts.numberBright[DigitGlyph(0, n)]};
    tens = {onesX - 8, y, g.fonts.numberBright[DigitGlyph(1, n)]};
    hundreds = {onesX - 16, y, g.fonts.numberBright[DigitGlyph(2, n)]};
}

// Moves the ones cell one cell right per extra digit so the leading digit stays at left: 7 gives
// left, 42 gives left + 8, 100 gives left + 16.
int OnesX(int left, int n) { return left + (n >= 10 ? 8 : 0) + (n >= 100 ? 8 : 0); }

}  // namespace

// Each threshold reached opens one more page; the count is the highest page index the page cursor
// may reach.
int LastOpenPage(int clearedCount) {
    int open = 0;
    for (int threshold : kPageThresholds)
        if (clearedCount >= threshold) ++open;
    return open;
}

// Cursor state resets on every loading pass. Pictures and positions are set only before graphics
// are loaded, and a picture that fails to load returns -1.
int LoadFloorList(Game& g) {
    FloorListState& l = g.menus.floorList;
    l.page = 0;
    l.row = 0;
    l.confirm = 0;
    l.rowMax = kFloorRows;
    l.lastOpenPage = kLastPage;
    l.cursor = {128, kRowY, g.fonts.nameBright[kNameArrow]};
    if (g.frame.graphicsLoaded) return 0;

    const char* const pictures[5] = {
        "game_files/graph/menu/mes_floor_001.png", "game_files/graph/menu/mes_floor_002.png",
        "game_files/graph/menu/mes_floor_003.png", "game_files/graph/menu/mes_floor_005.png",
        "game_files/graph/menu/mes_floor_006.png",
    };
    int32_t handle[5] = {};
    for (int i = 0; i < 5; ++i) {
        handle[i] = kit::LoadImage(pictures[i]);
        if (handle[i] == -1) return -1;
    }
    if (kit::LoadCells("game_files/graph/menu/font_stone_001.png", 2, 2, 1, 8, 8, l.stone) != 0) return -1;
    l.heading = {88, 8, handle[0]};
    l.back = {144, 192, handle[1]};
    l.backTop = {144, 48, handle[1]};
    // The top floor's words are longer than a number: they start nearer the cursor, and the
    // cleared mark follows them.
    l.floor100 = {138, 32, handle[2]};
    l.floor100Mark = {kTopFloorMarkX, kRowY, 0};
    l.countLabel = {132, 216, handle[3]};
    l.allCleared = {180, 216, handle[4]};
    l.previous = {80, 112, 0};
    l.next = {232, 112, 0};
    return 0;
}

void RefreshFloorList(Game& g, int floor) {
    FloorListState& l = g.menus.floorList;
    const int count = g.settings.progress.clearedCount;
    // Nothing cleared: there is no list to show, so the title menu takes over again with the
    // cursor at the top.
    if (count == 0) {
        l.row = 0;
        l.cursor.y = kRowY;
        g.menus.title.subScreen = 0;
        return;
    }
    l.lastOpenPage = LastOpenPage(count);
    // floor is the index StartFloor takes, split into tens and ones: floor 37 opens page 3, row 7,
    // the row numbered 38. Other values leave page and row as they are.
    if (floor > 0 && floor < kBuiltInFloors) {
        l.page = floor / 10;
        l.row = floor % 10;
        l.cursor.y = RowY(l.row);
    }
    // A page that is not open (a floor started some other way) shows as the last open one.
    if (l.page > l.lastOpenPage) l.page = l.lastOpenPage;
    // Page 10 has one floor row, so its back row is row 1; a row beyond the back row is pulled
    // onto it.
    l.rowMax = l.page == kLastPage ? 1 : kFloorRows;
    if (l.row > l.rowMax) l.row = l.rowMax;

    if (l.page != kLastPage) {
        for (int r = 0; r < kFloorRows; ++r) {
            FloorRow& row = l.rows[r];
            // Rows show numbers from 1, while StoneOf takes the 0-based index: on page 3, row 0
            // shows 31 and marks floor index 30.
            const int n = 10 * l.page + r + 1;
            PlaceNumber(g, n, OnesX(144, n), RowY(r), row.ones, row.tens, row.hundreds);
            row.suffix = {row.ones.x + 8, RowY(r), g.fonts.nameBright[kSuffixGlyph]};
            row.mark = {kMarkX, RowY(r), StoneOf(g, n - 1)};
        }
        // The previous arrow is dim only on page 0; the next arrow is dim on the last open page.
        l.previous.handle = l.page > 0 ? g.fonts.nameBright[kPreviousGlyph] : g.fonts.nameDim[kPreviousGlyph];
    } else {
        l.floor100Mark.handle = StoneOf(g, 100);
        l.previous.handle = g.fonts.nameBright[kPreviousGlyph];
    }
    l.next.handle = l.page == l.lastOpenPage ? g.fonts.nameDim[kNextGlyph] : g.fonts.nameBright[kNextGlyph];
    PlaceNumber(g, count, OnesX(180, count), 216, l.countDigits[0], l.countDigits[1], l.countDigits[2]);
}

void UpdateFloorList(Game& g) {
    FloorListState& l = g.menus.floorList;
    const int count = g.settings.progress.clearedCount;
    if (count == 0) {
        // Nothing cleared yet: no list, the first floor starts at once.
        l.cursor.y = RowY(l.row);
        StartFloor(g, 0, 0);
        return;
    }
    l.cursor.y = RowY(l.row);
    l.lastOpenPage = LastOpenPage(count);
    // Slot 0 moves the row over rowMax + 1 entries, wrapping, and detects confirm. Slot 1 moves
    // the page and stops at page 0 and at the last open page.
    MoveMenuCursor(g, 0, l.row, l.confirm, 1, l.rowMax + 1, 1, 0, 0);
    MoveMenuCursor(g, 1, l.page, l.confirm, l.lastOpenPage + 1, 1, 1, 1, 0);
    // rowMax is recomputed after the page move: from row 7 of page 9, right leads to page 10,
    // where row 7 is pulled onto the back row 1.
    l.rowMax = l.page == kLastPage ? 1 : kFloorRows;
    if (l.row > l.rowMax) l.row = l.rowMax;

    if (l.confirm == 1) {
        RequestEffect(g, kSfxMenuConfirm);
        // The back row returns to the title menu; any other row starts floor index 10 × page +
        // row.
        if (l.row == l.rowMax) {
            l.row = 0;
            l.cursor.y = kRowY;
            g.menus.title.subScreen = 0;
        } else {
            StartFloor(g, 10 * l.page + l.row, 0);
        }
    }
    RefreshFloorList(g, 0);
}

void DrawFloorList(const Game& g) {
    const FloorListState& l = g.menus.floorList;
    DrawItems(&l.heading, 1);
    DrawItems(&l.cursor, 1);
    DrawItems(&l.previous, 1);
    DrawItems(&l.next, 1);
    if (l.page != kLastPage) {
        DrawItems(&l.back, 1);
        for (const FloorRow& row : l.rows) {
            DrawItems(&row.ones, 1);
            DrawItems(&row.tens, 1);
            DrawItems(&row.hundreds, 1);
            DrawItems(&row.suffix, 1);
            DrawItems(&row.mark, 1);
        }
    } else {
        DrawItems(&l.backTop, 1);
        DrawItems(&l.floor100, 1);
        DrawItems(&l.floor100Mark, 1);
    }
    DrawItems(&l.countLabel, 1);
    // While fewer than kBuiltInFloors are cleared the count shows; otherwise the all-cleared words
    // replace it.
    if (g.settings.progress.clearedCount < kBuiltInFloors) DrawItems(l.countDigits, 3);
    else DrawItems(&l.allCleared, 1);
}
