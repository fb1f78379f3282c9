// The building blocks of play, one at a time: cells from codes, point queries, the floor table,
// shots, effects, the menu cursor and the status line.
#include "floors/cells.h"
#include "floors/floor_check.h"
#include "floors/floor_start.h"
#include "floors/floor_table.h"
#include "floors/legend.h"
#include "kit/kit.h"
#include "map_builder.h"
#include "menus/menu_cursor.h"
#include "play_test.h"

using PiecesTest = PlayTest;

// Every case writes one code into the same cell (3,3) and reads it back. The floor is started only
// to give a live game whose chip table exists. The chip column is an index into game.chips.chip,
// not a handle, so each expected chip is looked up at check time.
TEST_F(PiecesTest, CellsBuiltFromCodes) {
    MapBuilder m;
    m.At(5, 13, 'S');
    StartMap(m.Text());
    const struct {
        int code;
        int kind, blocksBody, blocksShot, chip;
    } cases[] = {
        {0, 0, 0, 0, 0},     {7, 0, 0, 0, 0},      {15, 0, 0, 0, 0},    {16, 1, 1, 1, 1},   {17, 2, 1, 1, 2},
        {19, 4, 0, 1, 5},    {20, 5, 0, 1, 6},     {34, 19, 1, 0, 39},  {35, 20, 0, 1, 40}, {39, 24, 1, 1, 1},
        {40, 25, 1, 1, 1},   {47, 32, 1, 1, 1},    {43, 28, 1, 1, 48},  {46, 31, 1, 1, 51},
        {60, 0, 0, 0, 0},    // an enemy code given straight to a cell: open space
    };
    // All cases share one cell, so a field SetCell left untouched would still hold the previous
    // case's value. The four checks therefore also show that each code sets all four fields.
    for (const auto& c : cases) {
        SetCell(game, c.code, 3, 3);
        const CellRecord& r = Cell(3, 3);
        EXPECT_EQ(r.kind, c.kind) << c.code;
        EXPECT_EQ(r.blocksBody, c.blocksBody) << c.code;
        EXPECT_EQ(r.blocksShot, c.blocksShot) << c.code;
        // Chips are compared as handle values taken from the live table, so the test holds
        // whatever handles the chip sheet was given.
        EXPECT_EQ(r.chip, game.chips.chip[c.chip]) << c.code;
    }
    // The toggling ice code also sets a timer of -1, which the table has no column for.
    SetCell(game, kCodeIceToggle, 3, 3);
    EXPECT_EQ(Cell(3, 3).timer, -1);
}

TEST_F(PiecesTest, OncePerFloorCellsKeepTheFirstInBuildOrder) {
    // Two exits, two goals, two starts: the upper (then left) one counts; the others are empty.
    MapBuilder m;
    // Trace of the rule: the starts at rows 4 and 9 keep the row-4 one. The exits share row 5, so
    // the left one at column 2 is kept. The goals at rows 2 and 11 keep the row-2 one. The starts
    // are not read back here.
    m.At(9, 4, 'S').At(3, 9, 'S').At(12, 5, 'T').At(2, 5, 'T').At(6, 2, 'G').At(7, 11, 'G');
    StartMap(m.Text());
    // The exit x is the centre of column 2: a column c spans 16c-8 to 16c+7, as ColumnOf shows.
    // The exit y is 16 * row + 8, the height a standing player has in that row (kGroundY uses the
    // same form).
    EXPECT_EQ(game.floor.warpExitX, 16 * 2);
    EXPECT_EQ(game.floor.warpExitY, 16 * 5 + 8);
    EXPECT_EQ(Cell(12, 5).kind, kKindEmpty);
    EXPECT_EQ(Cell(6, 2).kind, kKindGoalDoor);
    EXPECT_EQ(Cell(7, 11).kind, kKindEmpty);
    EXPECT_EQ(game.settings.progress.kindMet[11], 1);
}

TEST_F(PiecesTest, BuildingTurnsBorderBottomAndHighCodesIntoWalls) {
    // 315 bytes hold 21 columns (0..20) by 15 rows (0..14). The text map is parsed first, and raw
    // codes are then written that the text legend could not express.
    std::array<uint8_t, 315> map{};
    std::string error;
    ASSERT_TRUE(ParseTextMap(MapBuilder().At(5, 12, 'S').Text(), map, error));
    map[MapIndex(4, 14)] = kCodeLadder;     // the bottom row takes walls, hazards and springs only
    map[MapIndex(6, 14)] = kCodeHazard;
    map[MapIndex(7, 5)] = 200;              // read as a wall
    map[MapIndex(0, 7)] = kCodeEmpty;       // the border is rebuilt whatever the map says
    map[MapIndex(8, 6)] = kCodeFirstEnemy + 25;   // no such enemy: an empty cell
    // RunStart carries a pointer into the local array, so the array must stay alive until the run
    // ends at FinishRun below.
    RunStart start;
    start.map = map.data();
    RunReplay(game, Replay{}, 0, nullptr, start);
    EXPECT_EQ(Cell(4, 14).kind, kKindWall);
    EXPECT_EQ(Cell(6, 14).kind, kKindHazard);
    EXPECT_EQ(Cell(7, 5).kind, kKindWall);
    // Column 0, row 7 was written as empty, yet it reads back as the side border piece. The build
    // step sets every border cell itself.
    EXPECT_EQ(Cell(0, 7).kind, 30);       // the side border piece
    EXPECT_EQ(Cell(0, 1).kind, 29);
    EXPECT_EQ(Cell(20, 13).kind, 31);
    EXPECT_EQ(Cell(10, 0).kind, kKindBorderTop);
    EXPECT_EQ(Cell(8, 6).kind, kKindEmpty);
    // The run was opened directly with RunReplay rather than through the fixture, so it is closed
    // by hand.
    FinishRun(game, FrameOutcome::kEndAbrupt);
}

// Every case fits (x + 8) / 16 for columns and y / 16 for rows under C++ division, which truncates
// toward zero. So x = -9 gives -1 / 16 = 0, not -1, and x = -25 gives -17 / 16 = -1. At the far
// corner, 327 + 8 = 335 gives column 20, and 239 gives row 14.
TEST(PointToCell, TruncatesTowardZero) {
    const struct {
        int x, y, col, row;
    } cases[] = {{-9, 0, 0, 0}, {-8, 15, 0, 0}, {7, 16, 0, 1}, {8, 16, 1, 1}, {-25, -17, -1, -1}, {327, 239, 20, 14}};
    for (const auto& c : cases) {
        EXPECT_EQ(ColumnOf(c.x), c.col) << c.x;
        EXPECT_EQ(RowOf(c.y), c.row) << c.y;
    }
}

TEST_F(PiecesTest, PointsOffTheGridReadAsBorderWall) {
    StartMap(MapBuilder().At(5, 13, 'S').Text());
    // The points lie far past each side of the 21 x 15 grid. Every query must answer as for a wall
    // cell: blocking bodies, kind wall, no frozen enemy.
    for (const auto& [x, y] : {std::pair{-9999, 0}, std::pair{400, 100}, std::pair{100, -40}, std::pair{100, 300}}) {
        EXPECT_EQ(BlocksBodyAt(game, x, y), 1);
        EXPECT_EQ(KindAt(game, x, y), kKindWall);
        EXPECT_EQ(FrozenEnemyAt(game, x, y), 0);
    }
}

TEST(FloorTable, EveryBuiltInMapKeepsTheRules) {
    ASSERT_GE(kBuiltInFloorMapCount, 1);
    std::string why;
    // The same string receives each refusal reason and is printed only when a check fails. The
    // fallback map is checked under the number -1.
    for (int n = 0; n < kBuiltInFloorMapCount; ++n) EXPECT_TRUE(CheckBuiltInMap(n, kBuiltInFloorMaps[n], why)) << n << why;
    EXPECT_TRUE(CheckBuiltInMap(-1, kFallbackFloorMap, why)) << why;
    // The pointers are compared, so BuiltInFloor(0) must hand back the table entry itself.
    EXPECT_EQ(BuiltInFloor(0), kBuiltInFloorMaps[0]);
}

TEST(FloorTable, BrokenMapsAreRefused) {
    std::array<uint8_t, 315> good{};
    std::string error;
    // A map with one start and one goal passes. Each case below breaks exactly one cell of it.
    ASSERT_TRUE(ParseTextMap(MapBuilder().At(5, 13, 'S').At(9, 13, 'G').Text(), good, error));
    std::string why;
    ASSERT_TRUE(CheckBuiltInMap(0, good.data(), why)) << why;
    const struct {
        const char* what;
        int number, col, row, code;
    } cases[] = {
        {"border hole", 0, 0, 5, kCodeEmpty},     {"bottom ladder", 0, 4, 14, kCodeLadder},
        {"second start", 0, 6, 6, kCodeStart},    {"second goal", 0, 6, 6, kCodeGoal},
        {"final object", 0, 6, 6, kCodeFinalObject}, {"enemy kind 19", 0, 6, 6, kCodeFirstEnemy + 19},
        {"goal on floor 100", 100, 6, 6, kCodeFinalObject},
    };
    // Each case edits a fresh copy of the good map, so several cases can use cell (6,6) without
    // one breakage carrying into the next. The floor number is passed alongside the map.
    for (const auto& c : cases) {
        auto map = good;
        map[MapIndex(c.col, c.row)] = static_cast<uint8_t>(c.code);
        EXPECT_FALSE(CheckBuiltInMap(c.number, map.data(), why)) << c.what;
    }
}

TEST(FloorTable, MusicGroupsByFloor) {
    const struct {
        int floor, group;
    } cases[] = {{0, 1}, {9, 1}, {10, 2}, {29, 3}, {39, 4}, {48, 5}, {49, 6}, {50, 2},
                 {69, 3}, {79, 4}, {89, 5}, {90, 1}, {98, 1}, {99, 6}, {100, 6}};
    // The groups do not follow plain tens. Floor 49 and floors 99..100 take group 6, floor 50
    // falls back to group 2, and floors 90..98 return to group 1.
    for (const auto& c : cases) EXPECT_EQ(MusicGroupOf(c.floor), c.group) << c.floor;
}

TEST(Legend, TextMapsRoundTripAndRefuseWhatTheyCannotSay) {
    const std::string text = MapBuilder().At(5, 13, 'S').At(7, 3, 's').At(8, 3, '@').At(9, 3, '~').Text();
    std::array<uint8_t, 315> map{};
    std::string error, back;
    // The enemy letter 's' parses to kCodeFirstEnemy + 18. Formatting the parsed map must then
    // give back the text byte for byte.
    ASSERT_TRUE(ParseTextMap(text, map, error)) << error;
    EXPECT_EQ(map[MapIndex(7, 3)], kCodeFirstEnemy + 18);
    ASSERT_TRUE(FormatTextMap(map, back, error)) << error;
    EXPECT_EQ(back, text);
    // Code 5 has no legend character, so formatting refuses the map rather than writing a
    // substitute.
    map[MapIndex(3, 3)] = 5;
    EXPECT_FALSE(FormatTextMap(map, back, error));
    EXPECT_FALSE(ParseTextMap("XXX\n", map, error));
    // The original text is copied before replace changes it. A '?' at character 30 is refused, as
    // is the three-letter line before it.
    EXPECT_FALSE(ParseTextMap(std::string(text).replace(30, 1, "?"), map, error));
}

TEST_F(PiecesTest, AShotFliesThreePixelsAFrameForTwentyTwoUpdates) {
    StartMap(MapBuilder().At(2, 13, 'S').Text());
    // Shot slots count from 1: after seven shots the tail is 7. The first shot fired is therefore
    // records[1].
    FireShot(game, kRight, 100, 120);
    std::vector<int> xs;
    for (int i = 0; i < 22; ++i) {
        UpdateShots(game);
        xs.push_back(game.shots.records[1].x);
    }
    // The first update leaves the shot where it was fired, and each later one moves it 3 px. Over
    // 22 updates it moves 21 times: 100 + 21 * 3 = 163. That is where the end puff appears once
    // its 22nd update ends it.
    EXPECT_EQ(xs[0], 100);
    EXPECT_EQ(xs[1], 103);
    EXPECT_EQ(game.shots.records[1].x, -9999);   // ended with its 22nd update
    EXPECT_EQ(game.shots.list.tail, 0);
    const EffectRecord& puff = game.effects.records[game.effects.list.tail];
    EXPECT_EQ(puff.x, 163);
    EXPECT_EQ(puff.sheet, kFxShotEnd);
}

TEST_F(PiecesTest, SevenShotsFlyAtOnceAndAnEighthIsNotFired) {
    StartMap(MapBuilder().At(2, 13, 'S').Text());
    game.sound.requested[kSfxShot] = 0;
    // Seven shots fill the list. The eighth call must neither add a shot nor request the shot
    // sound, which was cleared just before it.
    for (int i = 0; i < 7; ++i) FireShot(game, kUp, 100, 150);
    EXPECT_EQ(game.shots.list.tail, 7);
    game.sound.requested[kSfxShot] = 0;
    FireShot(game, kUp, 100, 150);
    EXPECT_EQ(game.shots.list.tail, 7);
    EXPECT_EQ(game.sound.requested[kSfxShot], 0);
}

TEST_F(PiecesTest, ShotsPassTheirOwnGateAndStopAtOthersWithoutStrikingSprings) {
    // Shots fired upward from row 12 toward gates and a spring in row 11.
    StartMap(MapBuilder().At(2, 13, 'S').At(4, 11, '^').At(6, 11, '_').At(8, 11, 'Z').Text());
    // Each shot starts at the centre of its column at y = 200, which is row 12 by RowOf. The cells
    // tested sit directly above, in row 11.
    for (int col : {4, 6, 8}) FireShot(game, kUp, 16 * col, 16 * 12 + 8);
    for (int i = 0; i < 6; ++i) {
        UpdateShots(game);
        // The up-gate at column 4 and the spring at column 8 must never be marked struck. Only the
        // other gate at column 6 takes the strike checked after the loop.
        for (int col : {4, 8}) EXPECT_EQ(Cell(col, 11).struck, 0) << col;
    }
    EXPECT_EQ(Cell(6, 11).struck, 1);
    EXPECT_EQ(game.shots.list.tail, 1);   // only the shot through the up-gate still flies
}

TEST_F(PiecesTest, EffectsShowEachCellForTheirTicksAndTheSixtyFourthIsIgnored) {
    StartMap(MapBuilder().At(2, 13, 'S').Text());
    // The effect list is emptied first, so the spawned effect lands in slot 1.
    ResetEffects(game);
    SpawnEffect(game, 50, 50, 0, kFxShotEnd);   // 4 frames of 1 tick
    std::vector<int> frames;
    for (int i = 0; i < 5; ++i) {
        UpdateEffects(game);
        frames.push_back(game.effects.records[1].frame);
    }
    // Four frames of one tick take five updates: frames 0..3 show, and the fifth update steps to 4
    // and ends the effect.
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(game.effects.records[1].active, 0);

    ResetEffects(game);
    // With two ticks per frame, the frames take 4 * 2 = 8 updates and the ninth ends the effect.
    // This follows the same pattern as 4 + 1 above.
    SpawnEffect(game, 50, 50, 1, kFxIce);   // 4 frames of 2 ticks: gone after its ninth update
    int updates = 0;
    while (game.effects.records[1].active) {
        UpdateEffects(game);
        ++updates;
    }
    EXPECT_EQ(updates, 9);

    ResetEffects(game);
    // Only 63 slots take effects: the 63rd spawn (i = 62) fills slot 63, and the 64th leaves every
    // slot as it was.
    for (int i = 0; i < 64; ++i) SpawnEffect(game, i, 0, 0, kFxSleepLeft);
    EXPECT_EQ(game.effects.list.tail, 63);
    EXPECT_EQ(game.effects.records[63].x, 62);   // the 64th start changed nothing
}

TEST_F(PiecesTest, StatusLineLaysOutTheFloorNumberAndTheItemCounts) {
    const struct {
        int floor, items;
        int floorOnesX, separatorX, totalOnesX;
    } cases[] = {{0, 5, 50, 122, 130}, {9, 12, 58, 130, 146}, {99, 100, 66, 138, 162}};
    for (const auto& c : cases) {
        StartMap(MapBuilder().At(2, 13, 'S').Text());
        game.floor.number = c.floor;
        game.floor.itemTotal = c.items;
        LayOutStatusLine(game);
        EXPECT_EQ(game.play.status[1].x, c.floorOnesX) << c.floor;
        EXPECT_EQ(game.play.status[4].x, c.separatorX) << c.items;
        EXPECT_EQ(game.play.status[5].x, c.separatorX - 8) << c.items;
        EXPECT_EQ(game.play.status[8].x, c.totalOnesX) << c.items;
        // Each case needs a freshly started game, so the fixture's tear-down and set-up are run by
        // hand between cases.
        TearDown();
        SetUp();
    }
}

TEST_F(PiecesTest, StatusLineNamesTheKeyOfTheResetActionAndKeepsItOnScreen) {
    // The key a keyboard player presses, as the configuration screen names it: a letter for the
    // keys of buttons 1..9, the Shift, Ctrl and Tab labels for buttons 10..12.
    StartMap(MapBuilder().At(2, 13, 'S').Text());
    // Single-letter keys are drawn from the bright name font. The longer labels are the ones the
    // configuration screen holds in buttonLabel.
    const ConfigScreenState& config = game.menus.config;
    const struct {
        int32_t mask;
        int32_t label;
        int x;
    } cases[] = {
        {0x80, game.fonts.nameBright[0], 310},     // A, the default
        {0x10, game.fonts.nameBright[25], 310},    // Z
        {0x100, game.fonts.nameBright[18], 310},   // S
        {0x1000, game.fonts.nameBright[4], 310},   // E
        {0x2000, config.buttonLabel[13], 304},     // left Shift
        {0x8000, config.buttonLabel[15], 304},     // Tab
        {0x3, config.buttonLabel[0], 304},         // no button at all: "--"
    };
    // Only the reset action's mask changes between cases. StartFloor lays the status line out
    // again, and slot 12 of it is the key's label.
    for (const auto& c : cases) {
        game.input.actionMask[3] = c.mask;
        StartFloor(game, 0, 0);   // the status line is laid out as a floor starts
        const DrawItem& key = game.play.status[12];
        EXPECT_EQ(key.handle, c.label) << std::hex << c.mask;
        EXPECT_EQ(key.x, c.x) << std::hex << c.mask;
        int w = 0, h = 0;
        ASSERT_TRUE(kit::ImageSize(key.handle, &w, &h)) << std::hex << c.mask;
        // Both bounds must hold for every label: its right edge within the 320 px screen, and its
        // left edge at or past x = 302, the end of the word RESET. Letters sit at 310 and longer
        // labels at 304.
        EXPECT_LE(key.x + w, 320) << std::hex << c.mask << ": cut by the screen's edge";
        EXPECT_GE(key.x, 214 + 88) << std::hex << c.mask << ": over the word RESET";
    }
}

namespace {

// Drives the menu cursor directly with a sequence of held inputs.
struct CursorRun {
    // The cursor and the confirm flag live across frames, so MoveMenuCursor reads back, through
    // its references, what the previous frame left.
    Game& g;
    int32_t cursor = 0, confirm = 0;
    // Each call is one frame. The held input is written into game.input, then the cursor moves
    // once. A clamp flag of 1 stops the cursor at that axis's edge, and 0 wraps it round, as the
    // second cursor test shows.
    void Frame(int h, int v, int action, int columns, int rows, int clampH, int clampV) {
        g.input.horizontal = h;
        g.input.vertical = v;
        g.input.action[0] = action;
        MoveMenuCursor(g, 0, cursor, confirm, columns, rows, clampH, clampV, 1);
    }
};

}  // namespace

TEST_F(PiecesTest, MenuCursorRepeatsAfterTwentyFramesThenEverySecond) {
    StartMap(MapBuilder().At(2, 13, 'S').Text());
    ResetMenuCursors(game);
    CursorRun run{game};
    run.Frame(0, 0, 0, 1, 100, 1, 0);   // released: the latch opens
    std::vector<int> movedOn;
    for (int f = 0; f < 30; ++f) {
        const int before = run.cursor;
        run.Frame(0, 1, 0, 1, 100, 1, 0);
        if (run.cursor != before) movedOn.push_back(f);
    }
    // The cursor moves on the first held frame, then not for frames 1..20. From frame 21 on it
    // moves every second frame: 21, 23, 25, 27, 29.
    EXPECT_EQ(movedOn, (std::vector<int>{0, 21, 23, 25, 27, 29}));
}

TEST_F(PiecesTest, MenuCursorClampsWrapsAndConfirmsOncePerPress) {
    StartMap(MapBuilder().At(2, 13, 'S').Text());
    ResetMenuCursors(game);
    CursorRun run{game};
    // Direction and action are both held on the first frame after the reset. Nothing happens until
    // a frame with neither opens the latch.
    run.Frame(0, 1, 1, 1, 4, 1, 0);   // held from before the reset: no confirm, no move
    EXPECT_EQ(run.confirm, 0);
    EXPECT_EQ(run.cursor, 0);
    run.Frame(0, -1, 0, 1, 4, 1, 0);  // up from the top wraps
    EXPECT_EQ(run.cursor, 3);
    game.sound.requested[kSfxMenuMove] = 0;
    // A released frame on the 3 x 2 grid reopens the latch before the cursor is placed by hand.
    run.Frame(0, 0, 0, 3, 2, 1, 1);
    run.cursor = 2;
    run.Frame(1, 0, 0, 3, 2, 1, 1);   // right at a clamped edge: nothing, no sound
    EXPECT_EQ(run.cursor, 2);
    EXPECT_EQ(game.sound.requested[kSfxMenuMove], 0);
    run.Frame(0, 0, 1, 3, 2, 1, 1);
    EXPECT_EQ(run.confirm, 1);
    // Confirm reports a fresh press, not a held button: the second held frame sets it back to 0.
    run.Frame(0, 0, 1, 3, 2, 1, 1);
    EXPECT_EQ(run.confirm, 0);        // still held: confirmed once
}
