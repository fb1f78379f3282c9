// The 22 enemy kinds as data: what SpawnEnemy writes over the fresh record of each kind.
#include "enemies/enemy_parts.h"

namespace {

// clang-format off
constexpr EnemyKindRow kKinds[kEnemyKinds] = {
//   behaviour             sheet gfx perDir dir speed hw up dn state            ice param fl imm hot mirror met
    {kWatcher,             0,    0,  0,     -1,  0,   2, 8, 7, kEnemyStanding,  2,  0,    0, 0,  0,  0,    12},  // 0
    {kShuttle,             1,    0,  0,      1,  125, 3, 3, 3, kEnemyMoving,    4,  0,    1, 1,  0,  0,    13},  // 1 down
    {kShuttle,             1,    0,  0,      0,  125, 3, 3, 3, kEnemyMoving,    4,  0,    1, 1,  0,  0,    13},  // 2 up
    {kShuttle,             1,    5,  0,      3,  125, 3, 3, 3, kEnemyMoving,    9,  5,    1, 1,  0,  0,    14},  // 3 right
    {kShuttle,             1,    5,  0,      2,  125, 3, 3, 3, kEnemyMoving,    9,  5,    1, 1,  0,  0,    14},  // 4 left
    {kVerticalPatroller,   6,    0,  0,      1,  150, 2, 4, 4, kEnemyMoving,    2,  0,    1, 0,  0,  0,    15},  // 5
    {kHorizontalPatroller, 7,    0,  0,      3,  150, 2, 4, 4, kEnemyMoving,    2,  0,    1, 0,  0,  1,    16},  // 6 right
    {kHorizontalPatroller, 7,    0,  0,      2,  150, 2, 4, 4, kEnemyMoving,    2,  0,    1, 0,  0,  0,    16},  // 7 left
    {kWalker,              5,    0,  0,      3,  75,  4, 2, 7, kEnemyMoving,    4,  0,    0, 1,  0,  1,    17},  // 8 right
    {kWalker,              5,    0,  0,      2,  75,  4, 2, 7, kEnemyMoving,    4,  0,    0, 1,  0,  0,    17},  // 9 left
    {kGunner,              9,    0,  0,      3,  50,  4, 2, 7, kEnemyMoving,    6,  999,  0, 1,  0,  1,    18},  // 10 right
    {kGunner,              9,    0,  0,      2,  50,  4, 2, 7, kEnemyMoving,    6,  999,  0, 1,  0,  0,    18},  // 11 left
    {kTurret,              8,    0,  0,      0,  0,   2, 2, 2, kEnemyStanding,  2,  0,    1, 1,  0,  0,    19},  // 12 up
    {kTurret,              8,    3,  0,      1,  0,   2, 2, 2, kEnemyStanding,  5,  0,    1, 1,  0,  0,    19},  // 13 down
    {kTurret,              8,    6,  0,      2,  0,   2, 2, 2, kEnemyStanding,  8,  0,    1, 1,  0,  0,    19},  // 14 left
    {kTurret,              8,    9,  0,      3,  0,   2, 2, 2, kEnemyStanding,  11, 0,    1, 1,  0,  0,    19},  // 15 right
    {kCrawler,             2,    0,  0,      1,  150, 4, 4, 4, kEnemyMoving,    4,  0,    1, 0,  0,  0,    20},  // 16
    {kFlame,               3,    4,  0,     -1,  0,   2, 2, 2, kEnemyStanding,  0,  4,    1, 1,  1,  0,    21},  // 17
    {kFire,                3,    0,  0,     -1,  0,   2, 2, 2, kEnemyStanding,  0,  0,    1, 1,  1,  0,    22},  // 18
    {kEmbers,              4,    0,  0,     -1,  0,   2, 2, 2, kEnemyStanding,  0,  0,    1, 1,  1,  0,    -1},  // 19
    {kFireball,            10,   0,  2,     -1,  250, 4, 4, 4, kEnemyMoving,    0,  0,    1, 1,  1,  0,    -1},  // 20
    {kBolt,                11,   0,  0,     -1,  250, 4, 4, 4, kEnemyMoving,    0,  0,    1, 1,  0,  -1,   -1},  // 21
};
// clang-format on

}  // namespace

// Indexes the table directly, so kind must be 0..21. The rows agree with the routines. Kind 14, a
// left turret, has sheet 8, first cell 6 and dir 2, the idle cell 3 * dir that UpdateTurret draws.
// Gunners start with param 999, above kGunnerRest, so they may fire at once. The fireball's perDir
// of 2 matches the two cells per direction UpdateFireball draws. Turrets, flames and fires start
// standing, with floating set.
const EnemyKindRow& KindRow(int kind) { return kKinds[kind]; }
