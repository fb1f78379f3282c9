// The floor grid: 21 columns × 15 rows of 16-pixel cells, the cell codes of stored maps, and the
// cell table that play works on.
//
// Cell (col, row) covers x = 16·col − 8 … 16·col + 7 and y = 16·row … 16·row + 15, so columns
// 0 and 20 show only their inner half. A point's cell is ((x + 8) / 16, y / 16) with division
// truncating toward zero. A body at rest in a cell sits at (16·col, 16·row + 8).
#pragma once
#include <cstdint>

struct Game;

constexpr int kColumns = 21;
constexpr int kRows = 15;
constexpr int kCells = kColumns * kRows;   // 315

// A body's x far outside the grid: where records that are not on the board (a free shot, an
// effect or an enemy removed, the player before a floor starts) are kept.
constexpr int kOffBoard = -9999;

// Stored maps are row by row (byte 21·row + col); the cell table is column by column.
constexpr int MapIndex(int col, int row) { return kColumns * row + col; }
constexpr int CellIndex(int col, int row) { return col * kRows + row; }

// Cell codes of stored maps.
enum CellCode : uint8_t {
    kCodeEmpty = 0, kCodeStart = 1, kCodeGoal = 2, kCodeItem = 3,
    kCodeWall = 16, kCodeHazard = 17, kCodeSpring = 18, kCodeLadder = 19, kCodeIceToggle = 20,
    kCodeIceOnce = 21, kCodeBreakable = 22, kCodeClockBlock = 23, kCodeGateUp = 24, kCodeGateDown = 25,
    kCodeGateLeft = 26, kCodeGateRight = 27, kCodeSwitch1 = 28, kCodeDoor1 = 29, kCodeSwitch2 = 30,
    kCodeDoor2 = 31, kCodeSwitch3 = 32, kCodeDoor3 = 33, kCodeBodyBlock = 34, kCodeShotBlock = 35,
    kCodeWarpExit = 36, kCodeWarpEntrance = 37, kCodeFinalObject = 38,
    kCodeGoalDoor = 41, kCodeItemCell = 42, kCodeBorderTop = 43, kCodeBorderSideTop = 44,
    kCodeBorderSide = 45, kCodeBorderSideBottom = 46, kCodeBorderMark = 47,
    kCodeFirstEnemy = 48,     // 48 + kind
    kCodeLastEnemy = 79,
    kCodeFirstWallAlias = 80, // 80..255 read as walls
};

// Cell kinds in the cell table: code − 15 for codes 16..47, else 0.
enum CellKind : uint8_t {
    kKindEmpty = 0, kKindWall = 1, kKindHazard = 2, kKindSpring = 3, kKindLadder = 4, kKindIceToggle = 5,
    kKindIceOnce = 6, kKindBreakable = 7, kKindClockBlock = 8, kKindGateUp = 9, kKindGateDown = 10,
    kKindGateLeft = 11, kKindGateRight = 12, kKindSwitch1 = 13, kKindDoor1 = 14, kKindSwitch2 = 15,
    kKindDoor2 = 16, kKindSwitch3 = 17, kKindDoor3 = 18, kKindBodyBlock = 19, kKindShotBlock = 20,
    kKindWarpExit = 21, kKindWarpEntrance = 22, kKindFinalObject = 23, kKindGoalDoor = 26, kKindItemCell = 27,
    kKindBorderTop = 28, kKindBorderMark = 32,
};

struct CellRecord {
    uint8_t kind = 0;
    int32_t x = 0, y = 0;          // top-left pixel, fixed after the first loading pass
    int32_t blocksBody = 0;
    int32_t blocksShot = 0;
    // Contact flags: what touched the cell this frame; the floor rules clear them every frame.
    int32_t overlapped = 0;        // a corner of a mover's box lies in the cell
    int32_t stoodOn = 0;           // the player or a grounded enemy stands on it
    int32_t struck = 0;            // hit by a shot, the player's centre or an enemy
    int32_t occupant = 0;          // an enemy record tied to the cell
    int32_t frozenEnemy = 0;       // a frozen enemy stands here as an ice block
    int32_t timer = 0;             // phase counter of the cell's kind
    int32_t chip = 0;              // graphic handle drawn this frame
    int32_t bgVariant = 0;         // 1: the next background cell (the ending)
};

enum PlacedFlag { kPlacedStart, kPlacedGoal, kPlacedWarpExit, kPlacedFinalObject, kPlacedFlags };

struct FloorState {
    CellRecord cells[kCells];      // index CellIndex(col, row)
    uint8_t map[kCells];           // the map being built, row by row
    int32_t number = 0;            // built-in 0..100, or user slot 0..14
    int32_t userFloor = 0;
    int32_t background = 0;        // chip_bg cell
    int32_t musicGroup = 0;
    int32_t itemTotal = 0;
    int32_t itemsTaken = 0;
    int32_t placed[kPlacedFlags] = {};
    int32_t warpExitX = 0, warpExitY = 0;
    int32_t switchState[3] = {-1, -1, -1};   // negative: doors closed
    int32_t finalPicture = 0;      // 1 once the ending has changed floor 100's picture
};

// Graphics the cells are drawn with (loaded with the play graphics).
struct ChipGraphics {
    int32_t chip[64] = {};         // chip_001
    int32_t background[24] = {};   // chip_bg
    int32_t goalDoor[4] = {};      // item_001: closed … open
    int32_t item[2] = {};          // item_002
};

// Derives the record at (col, row) from a cell code while a floor is built.
void SetCell(Game& g, int code, int col, int row);

// Point queries, inline: the movers ask them many times a frame. A point outside the grid reads
// as a border wall, so a body that has left the grid is stopped and caught rather than reading
// outside the table. They take the Game (or anything with its `floor`) and read only the floor.
constexpr int ColumnOf(int x) { return (x + 8) / 16; }   // truncating toward zero
constexpr int RowOf(int y) { return y / 16; }            // truncating toward zero

// The rest point of cell (col, row): where a body placed in the cell or an ice block sits.
constexpr int RestX(int col) { return 16 * col; }
constexpr int RestY(int row) { return 16 * row + 8; }

inline const CellRecord* FloorCellAt(const FloorState& f, int x, int y) {
    const int col = ColumnOf(x), row = RowOf(y);
    if (static_cast<unsigned>(col) >= static_cast<unsigned>(kColumns) ||
        static_cast<unsigned>(row) >= static_cast<unsigned>(kRows))
        return nullptr;
    return &f.cells[CellIndex(col, row)];
}
inline CellRecord* FloorCellAt(FloorState& f, int x, int y) {
    return const_cast<CellRecord*>(FloorCellAt(static_cast<const FloorState&>(f), x, y));
}

// The cell of a point (const when the game is), or nullptr outside the grid.
template <class G>
inline auto CellAt(G& g, int x, int y) {
    return FloorCellAt(g.floor, x, y);
}
template <class G>
inline uint8_t KindAt(const G& g, int x, int y) {
    const CellRecord* c = FloorCellAt(g.floor, x, y);
    return c ? c->kind : static_cast<uint8_t>(kKindWall);
}
template <class G>
inline int BlocksBodyAt(const G& g, int x, int y) {
    const CellRecord* c = FloorCellAt(g.floor, x, y);
    return c ? c->blocksBody : 1;
}
template <class G>
inline int FrozenEnemyAt(const G& g, int x, int y) {
    const CellRecord* c = FloorCellAt(g.floor, x, y);
    return c ? c->frozenEnemy : 0;
}


