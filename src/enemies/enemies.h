// The enemy pool: every moving or animated thing on a floor besides the player, the shots and
// the effects. Walkers, flyers, turrets, fires, and the fireballs and bolts the armed enemies
// fire live here as records of one fixed pool chained into one list, updated and drawn in the
// order they were spawned.
//
// A shot freezes a freezable enemy into a block of ice for 240 frames; while it stands still in
// its ice cell it counts once in the enemy cell map, and the floor rules make every counted cell
// an ice block that bodies stand on.
#pragma once
#include <cstdint>

#include "floors/cells.h"
#include "frame/pool_list.h"

struct Game;

constexpr int kEnemyRecords = 64;   // record 0 is the list head: 63 enemies at most
constexpr int kEnemyKinds = 22;     // kinds a floor map or an armed enemy can place
constexpr int kEnemySheets = 12;
constexpr int kEnemySheetCells = 16;
constexpr int kIcePeriod = 240;     // frames an enemy stays frozen

enum EnemyBehaviour : uint8_t {
    kWatcher = 0, kShuttle = 1, kCrawler = 2, kFire = 3, kFlame = 4, kEmbers = 5, kWalker = 6,
    kVerticalPatroller = 7, kHorizontalPatroller = 8, kTurret = 9, kGunner = 10, kFireball = 11, kBolt = 12,
};

enum EnemyState : int32_t {
    kEnemyStanding = 0, kEnemyMoving = 1, kEnemyFalling = 2, kEnemyFiring = 3, kEnemyWarped = 5,
    kEnemyFrozen = 11, kEnemyFrozenFalling = 12, kEnemyWarping = 99,
};

enum EnemyKind : int32_t {
    kKindWatcher = 0, kKindShuttleDown = 1, kKindShuttleUp = 2, kKindShuttleRight = 3, kKindShuttleLeft = 4,
    kKindVerticalPatroller = 5, kKindPatrollerRight = 6, kKindPatrollerLeft = 7, kKindWalkerRight = 8,
    kKindWalkerLeft = 9, kKindGunnerRight = 10, kKindGunnerLeft = 11, kKindTurretUp = 12, kKindTurretDown = 13,
    kKindTurretLeft = 14, kKindTurretRight = 15, kKindCrawler = 16, kKindFlame = 17, kKindFire = 18,
    kKindEmbers = 19, kKindFireball = 20, kKindBolt = 21,
};

struct EnemyRecord {
    uint8_t behaviour = 0;     // EnemyBehaviour; a fire's changes as it burns out and re-ignites
    uint8_t sheet = 0;         // enemy sheet its pictures come from
    int32_t active = 0;        // set to 0 to remove it at the end of its update
    int32_t x = kOffBoard, y = 0;  // pixel centre
    int32_t x100 = 0, y100 = 0;
    int32_t dx = 0, dy = 0;    // hundredths of a pixel per frame
    int32_t dir = 0;           // Direction: 0 up, 1 down, 2 left, 3 right
    int32_t mirror = 0;        // 1: drawn flipped (facing right)
    int32_t iceX = 0, iceY = 0;   // centre of the cell a frozen enemy slides to
    int32_t xBeforePush = 0, yBeforePush = 0;
    // Cells the box covered before this frame's move (rows taken again after the vertical move);
    // turrets and gunners start their projectiles at (leftCol, topRow).
    int32_t topRow = 0, bottomRow = 0, leftCol = 0, rightCol = 0;
    int32_t col = 0, row = 0;  // cell of (x, y) after the update
    int32_t counterA = 0;      // fall time, wait time, fire timer
    int32_t counterB = 0;      // the gunner's firing sequence
    int32_t iceTimer = 0;      // frames spent frozen, 1..239; 0 when not frozen
    int32_t animCounter = 0;
    int32_t speed = 0;
    int32_t frame = 0;         // animation frame; while frozen 0, or 1 on a blink frame
    int32_t iceCell = 0;       // sheet cell shown while frozen (the blink shows the next one)
    int32_t graphic = 0;       // handle drawn this frame
    int32_t param = 0;         // sheet offset of the animation, or the gunner's frames walked
    int32_t hit = 0;           // a shot hit it this frame
    int32_t state = 0;         // EnemyState
    int32_t floating = 0;      // no gravity
    int32_t iceImmune = 0;     // shots do not freeze it
    int32_t bumped = 0;        // this frame's push-out moved it
    int32_t hot = 0;           // touching it burns the player
    int32_t iceCounted = 0;    // 1 while it counts in the enemy cell map at (iceX, iceY)
};

struct EnemyBox {
    int32_t halfWidth = 2, up = 2, down = 7;
    int32_t top = 0, bottom = 0, left = 0, right = 0;
};

struct EnemyPool {
    EnemyRecord records[kEnemyRecords];
    EnemyBox boxes[kEnemyRecords];
    PoolList<kEnemyRecords> list;
    // Frozen enemies whose ice cell is each cell (index CellIndex): the floor rules make a cell
    // with a count an ice block that bodies stand on.
    uint8_t cellMap[kCells] = {};
    // The player as the enemies see it this frame, copied when the update starts.
    int32_t playerX = 0, playerY = 0;
    int32_t playerTop = 0, playerBottom = 0, playerLeft = 0, playerRight = 0;
    int32_t sheets[kEnemySheets][kEnemySheetCells] = {};   // graphic handles, loaded once
};

// Empties the pool and the enemy cell map (the sheets stay loaded).
void ResetEnemies(Game& g);
// Loader: empties the pool; loads the 12 enemy sheets on the first loading pass.
int LoadEnemyGraphics(Game& g);
// Starts an enemy of kind 0..21 resting in cell (col, row), heading dir. Nothing when 63 live.
void SpawnEnemy(Game& g, int col, int row, int kind, int dir);
// An enemy a floor map places at a cell (kinds 0..21; the codes of kinds 22..31 place nothing).
void SpawnFloorEnemy(Game& g, int col, int row, int kind);
// Tests a shot's box against every enemy; a hit clears `active`. One shot can hit several.
void HitEnemiesWithShot(Game& g, int top, int bottom, int left, int right, int x, int y, int32_t& active);
// A shot swallowed by the burning fire standing in a cell (its occupant).
void HitOccupant(Game& g, int enemyIndex);
// Moves every enemy once a play frame (after the shots, before the floor rules).
void UpdateEnemies(Game& g);
void DrawEnemies(const Game& g);
