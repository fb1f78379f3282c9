// The pool: emptying it, loading the sheets, spawning, drawing, and the shared small helpers.
#include "enemies/enemies.h"
#include "enemies/enemy_parts.h"
#include "frame/game.h"
#include "kit/kit.h"
#include "storage/storage.h"

namespace {

// One sheet image cut into `count` 16×16 cells, laid out as `columns` × `rows`.
struct SheetFile {
    const char* path;
    int count, columns, rows;
};

// One entry per sheet, indexed by the sheet number an enemy takes from its kind row.
constexpr SheetFile kSheetFiles[kEnemySheets] = {
    {"game_files/graph/game/enemy_001.png", 4, 4, 1},  {"game_files/graph/game/enemy_002.png", 10, 5, 2},
    {"game_files/graph/game/enemy_003.png", 6, 6, 1},  {"game_files/graph/game/enemy_004.png", 8, 4, 2},
    {"game_files/graph/game/enemy_005.png", 2, 2, 1},  {"game_files/graph/game/enemy_006.png", 5, 5, 1},
    {"game_files/graph/game/enemy_007.png", 4, 4, 1},  {"game_files/graph/game/enemy_008.png", 4, 4, 1},
    {"game_files/graph/game/enemy_009.png", 12, 6, 2}, {"game_files/graph/game/enemy_010.png", 7, 7, 1},
    {"game_files/graph/game/enemy_011.png", 8, 8, 1},  {"game_files/graph/game/enemy_012.png", 4, 4, 1},
};

bool InGrid(int col, int row) { return col >= 0 && col < kColumns && row >= 0 && row < kRows; }

}  // namespace

// Empties the pool: records and boxes to defaults, the list reset, every ice count zeroed and the
// cached player box cleared.
void ResetEnemies(Game& g) {
    EnemyPool& p = g.enemies;
    for (EnemyRecord& e : p.records) e = EnemyRecord{};
    for (EnemyBox& b : p.boxes) b = EnemyBox{};
    p.list.Reset();
    for (uint8_t& count : p.cellMap) count = 0;
    p.playerX = p.playerY = 0;
    p.playerTop = p.playerBottom = p.playerLeft = p.playerRight = 0;
}

int LoadEnemyGraphics(Game& g) {
    ResetEnemies(g);
    // The pool is reset on every call, but with graphics already loaded this returns 0 without
    // loading the sheets again.
    if (g.frame.graphicsLoaded) return 0;
    for (int s = 0; s < kEnemySheets; ++s) {
        const SheetFile& f = kSheetFiles[s];
        // The first sheet that fails makes the whole load return -1; sheets before it stay loaded.
        if (kit::LoadCells(f.path, f.count, f.columns, f.rows, 16, 16, g.enemies.sheets[s]) != 0) return -1;
    }
    return 0;
}

void SpawnEnemy(Game& g, int col, int row, int kind, int dir) {
    EnemyPool& p = g.enemies;
    if (kind < 0 || kind >= kEnemyKinds) return;
    const int n = p.list.Take();
    if (n == -1) return;   // 63 enemies already: nothing changes

    const EnemyKindRow& k = KindRow(kind);
    EnemyRecord& e = p.records[n];
    e = EnemyRecord{};
    e.active = 1;
    e.x = RestX(col);
    e.y = RestY(row);
    e.x100 = 100 * e.x;
    e.y100 = 100 * e.y;
    // The ice point and push positions start off the board, so a fresh enemy has no ice cell to
    // hold.
    e.iceX = e.iceY = e.xBeforePush = e.yBeforePush = kOffBoard;
    e.col = col;
    e.row = row;

    e.behaviour = k.behaviour;
    e.sheet = k.sheet;
    // A row's dir of -1 takes the caller's direction; any other value overrides it.
    e.dir = k.dir >= 0 ? k.dir : dir;
    e.speed = k.speed;
    e.state = k.state;
    e.iceCell = k.iceCell;
    e.param = k.param;
    e.floating = k.floating;
    e.iceImmune = k.iceImmune;
    e.hot = k.hot;
    e.mirror = k.mirror >= 0 ? k.mirror : (e.dir == 3 ? 1 : 0);
    // Example: graphic 2, graphicPerDir 1 and dir 3 pick cell 5; a cell outside the sheet gives
    // handle 0.
    e.graphic = SheetCell(g, e, k.graphic + k.graphicPerDir * e.dir);
    EnemyBox& b = p.boxes[n];
    b.halfWidth = k.halfWidth;
    b.up = k.up;
    b.down = k.down;
    if (k.metFlag >= 0) MarkKindMet(g, k.metFlag);
    // Must follow the extent copy above, since SetEnemyBox reads halfWidth, up and down from this
    // box.
    SetEnemyBox(g, n);
}

void SpawnFloorEnemy(Game& g, int col, int row, int kind) {
    // A negative kind passes this test but SpawnEnemy rejects it; floor enemies get direction 0
    // unless their row fixes one.
    if (kind < kEnemyKinds) SpawnEnemy(g, col, row, kind, 0);
}

void DrawEnemies(const Game& g) {
    const EnemyPool& p = g.enemies;
    // tail 0 means an empty list; otherwise the walk starts at next[0] and stops after drawing the
    // tail record.
    if (p.list.tail == 0) return;
    for (int i = p.list.next[0];; i = p.list.next[i]) {
        const EnemyRecord& e = p.records[i];
        kit::DrawCentred(e.x, e.y, 1.0, e.graphic, e.mirror == 1);
        if (i == p.list.tail) break;
    }
}

void HoldIce(Game& g, EnemyRecord& e) {
    // Releasing first keeps each enemy counted in at most one cell, once; an ice point outside the
    // grid is not counted at all.
    ReleaseIce(g, e);
    const int col = ColumnOf(e.iceX), row = RowOf(e.iceY);
    if (!InGrid(col, row)) return;
    ++g.enemies.cellMap[CellIndex(col, row)];
    e.iceCounted = 1;
}

void ReleaseIce(Game& g, EnemyRecord& e) {
    // Releases at the current iceX/iceY, so a caller moving the ice point must release before
    // changing it; the count never drops below 0.
    if (!e.iceCounted) return;
    e.iceCounted = 0;
    uint8_t& count = g.enemies.cellMap[CellIndex(ColumnOf(e.iceX), RowOf(e.iceY))];
    if (count > 0) --count;
}
