// One play frame of every enemy: a shot's hit, the movement state, the move against the grid,
// the behaviour, gravity and warps, the cells it touches, contact with the player, removal.
#include <initializer_list>

#include "effects/effects.h"
#include "effects/shots.h"
#include "enemies/enemies.h"
#include "enemies/enemy_parts.h"
#include "frame/game.h"
#include "play/player.h"
#include "sound/sound.h"

namespace {

int Toward(int from, int to) { return from < to ? 100 : from > to ? -100 : 0; }

// Falling speed by the frames already spent falling.
int FallSpeed(int frames) { return frames < 4 ? 50 : frames < 9 ? 100 : frames < 13 ? 150 : 300; }

int Mod16(int v) { return v % 16; }   // remainder with the sign of v

// Falling past open space, the speed lines the body up with the cell rows.
int AlignFall(const Game& g, const EnemyBox& b, int y, int dy) {
    if (BlocksBodyAt(g, b.left, b.bottom) || BlocksBodyAt(g, b.right, b.bottom)) return dy;
    const int r = Mod16(y);
    if (r == 1 || r == 5) return 400;
    if (r == 3) return 200;
    return dy;
}

void DropFractions(EnemyRecord& e) {
    e.x100 = 100 * (e.x100 / 100);
    e.y100 = 100 * (e.y100 / 100);
}

bool Burning(const EnemyRecord& e) { return e.behaviour == kFire || e.behaviour == kFlame; }

// A frozen enemy in the cell of a burning fire melts at once.
void MeltTest(Game& g, EnemyRecord& e) {
    const CellRecord* c = CellAt(g, e.x, e.y);
    if (!c || c->occupant <= 0 || c->occupant >= kEnemyRecords) return;
    if (!Burning(g.enemies.records[c->occupant])) return;
    e.iceTimer = 0;
    SpawnEffect(g, e.x, e.y, 1, kFxPuff);
}

void CountIce(EnemyRecord& e) {
    e.iceTimer = (e.iceTimer + 1) % kIcePeriod;
    e.frame = e.iceTimer > 180 && e.iceTimer % 6 == 0 ? 1 : 0;   // the blink before the thaw
}

// Step 1: a shot's hit freezes a freezable enemy, or restarts the ice of a frozen one.
void Freeze(Game& g, EnemyRecord& e) {
    if (!e.hit || e.iceImmune) return;
    if (e.iceTimer == 0) {
        e.iceX = 16 * ColumnOf(e.x);
        e.iceY = 16 * RowOf(e.y) + 8;
        DropFractions(e);
        if (e.state == kEnemyFalling) {
            e.state = kEnemyFrozenFalling;
        } else {
            e.state = kEnemyFrozen;
            HoldIce(g, e);
        }
    } else {
        // The state step counts a frozen enemy's timer up again at once; a warping one's timer
        // stands still, so it restarts where the others stand after this frame.
        e.iceTimer = e.state == kEnemyWarping ? 1 : 0;
    }
    SpawnEffect(g, e.x, e.y, 1, kFxIce);
    RequestEffect(g, kSfxFreeze);
}

void Thawed(EnemyRecord& e) {
    e.animCounter = e.frame = e.param = 0;
}

// Step 2: the velocity of this frame from the movement state.
void StateStep(Game& g, EnemyRecord& e, const EnemyBox& b) {
    switch (e.state) {
        case kEnemyStanding:
            e.dx = e.dy = 0;
            DropFractions(e);
            break;
        case kEnemyMoving: {
            static constexpr int kStep[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
            if (e.dir < kUp || e.dir > kRight) {
                e.dx = e.dy = 0;
                e.state = kEnemyStanding;
                break;
            }
            e.dx = kStep[e.dir][0] * e.speed;
            e.dy = kStep[e.dir][1] * e.speed;
            break;
        }
        case kEnemyFalling:
            e.dx = 0;
            e.dy = AlignFall(g, b, e.y, FallSpeed(e.counterA));
            ++e.counterA;
            break;
        case kEnemyFiring:
            e.dx = e.dy = 0;
            e.counterB = (e.counterB + 1) % 60;
            if (e.counterB == 0) {
                e.state = kEnemyStanding;
                Thawed(e);
            }
            break;
        case kEnemyFrozen:
            e.dx = Toward(e.x, e.iceX);
            e.dy = Toward(e.y, e.iceY);
            CountIce(e);
            MeltTest(g, e);
            if (e.iceTimer == 0) {
                e.counterA = 0;
                e.state = kEnemyStanding;
                Thawed(e);
                ReleaseIce(g, e);
                RequestEffect(g, kSfxThaw);
            }
            break;
        case kEnemyFrozenFalling:
            e.dx = Toward(e.x, e.iceX);
            e.dy = AlignFall(g, b, e.y, FallSpeed(e.counterA));
            ++e.counterA;
            CountIce(e);
            MeltTest(g, e);
            if (e.iceTimer == 0) {
                e.state = kEnemyFalling;
                Thawed(e);
                RequestEffect(g, kSfxThaw);
            }
            break;
        case kEnemyWarping:
            e.dx = e.dy = 0;
            e.counterA = (e.counterA + 1) % 12;
            if (e.counterA == 0) {   // out at the warp exit, fractions kept
                e.x = g.floor.warpExitX;
                e.y = g.floor.warpExitY;
                e.x100 = 100 * e.x + e.x100 % 100;
                e.y100 = 100 * e.y + e.y100 % 100;
                if (!e.iceImmune && e.iceTimer != 0) {
                    ReleaseIce(g, e);
                    e.iceX = 16 * ColumnOf(e.x);
                    e.iceY = 16 * RowOf(e.y) + 8;
                    if (e.floating) {
                        e.state = kEnemyFrozen;
                        HoldIce(g, e);
                    } else {
                        e.state = kEnemyFrozenFalling;
                    }
                } else {
                    e.state = kEnemyWarped;
                }
            }
            break;
        default:
            e.dx = e.dy = 0;
            e.state = kEnemyStanding;
            break;
    }
}

// The rows and columns a box covers.
struct BoxSpan {
    int leftCol, rightCol, topRow, bottomRow;
};

// Step 3: the move, against the grid unless the enemy is a projectile. The box follows the
// new position. Position and state are worked on in locals and stored once; only a move that
// carries a box edge into another row (first) or column (second) can be pushed out of cells.
// Returns the cells the moved box covers (for a projectile, those before the move).
BoxSpan Move(Game& g, int i) {
    EnemyRecord& e = g.enemies.records[i];
    EnemyBox& b = g.enemies.boxes[i];
    const int halfWidth = b.halfWidth, up = b.up, down = b.down;
    int32_t x = e.x, y = e.y;
    BoxSpan old{ColumnOf(x - halfWidth), ColumnOf(x + halfWidth), RowOf(y - up), RowOf(y + down)};
    BoxSpan span = old;
    e.leftCol = old.leftCol;
    e.rightCol = old.rightCol;
    if (e.behaviour == kFireball || e.behaviour == kBolt) {
        e.topRow = old.topRow;
        e.bottomRow = old.bottomRow;
        e.x100 += e.dx;
        e.y100 += e.dy;
        x = e.x100 / 100;
        y = e.y100 / 100;
    } else {
        int32_t state = e.state;
        const int32_t y100 = e.y100 + e.dy;
        y = y100 / 100;
        const int32_t yBeforePush = y;
        span.topRow = RowOf(y - up);
        span.bottomRow = RowOf(y + down);
        if (span.topRow != old.topRow || span.bottomRow != old.bottomRow) {
            PushOutOfCells(g, e.floating ? kPushVertical : kPushVerticalLadderTops, halfWidth, up, down, old.topRow,
                           old.bottomRow, old.leftCol, old.rightCol, x, y, state);
            span.topRow = RowOf(y - up);
            span.bottomRow = RowOf(y + down);
        }
        e.topRow = span.topRow;
        e.bottomRow = span.bottomRow;
        const int32_t x100 = e.x100 + e.dx;
        x = x100 / 100;
        const int32_t xBeforePush = x;
        span.leftCol = ColumnOf(x - halfWidth);
        span.rightCol = ColumnOf(x + halfWidth);
        if (span.leftCol != old.leftCol || span.rightCol != old.rightCol) {
            PushOutOfCells(g, kPushHorizontal, halfWidth, up, down, span.topRow, span.bottomRow, old.leftCol,
                           old.rightCol, x, y, state);
            span = {ColumnOf(x - halfWidth), ColumnOf(x + halfWidth), RowOf(y - up), RowOf(y + down)};
        }
        e.state = state;
        e.xBeforePush = xBeforePush;
        e.yBeforePush = yBeforePush;
        e.x100 = 100 * x + x100 % 100;
        e.y100 = 100 * y + y100 % 100;
        e.bumped = x != xBeforePush || y != yBeforePush ? 1 : 0;
    }
    e.x = x;
    e.y = y;
    b.top = y - up;
    b.bottom = y + down;
    b.left = x - halfWidth;
    b.right = x + halfWidth;
    return span;
}

// Step 4: what a fireball or a bolt does to the cell it flies through.
void ProjectileCell(Game& g, EnemyRecord& e) {
    if (e.behaviour != kFireball && e.behaviour != kBolt) return;
    CellRecord* c = CellAt(g, e.x, e.y);
    if (!c) return;   // off the grid: removed at the border below
    const bool passes = !c->blocksShot || c->kind == kKindGateUp + e.dir;
    if (e.behaviour == kFireball) {
        if (!passes && c->blocksBody && c->kind == kKindIceToggle) {
            e.active = 0;
            c->struck = 1;
        } else {
            c->overlapped = 1;
        }
    } else {
        if (passes) {
            c->overlapped = 1;
        } else {
            if (c->kind != kKindSpring) c->struck = 1;
            e.active = 0;
            SpawnEffect(g, e.x, e.y, 1, kFxBoltHit);
        }
    }
}

void Mark(Game& g, int x, int y, int32_t CellRecord::*flag) {
    if (CellRecord* c = CellAt(g, x, y)) c->*flag = 1;
}

// The record of cell (col, row), or nullptr outside the grid, where the border wall reads.
CellRecord* CellOf(Game& g, int col, int row) {
    if (static_cast<unsigned>(col) >= static_cast<unsigned>(kColumns) ||
        static_cast<unsigned>(row) >= static_cast<unsigned>(kRows))
        return nullptr;
    return &g.floor.cells[CellIndex(col, row)];
}

int KindOf(const CellRecord* c) { return c ? c->kind : static_cast<int>(kKindWall); }

// Whether a body can stand on the cell: a wall (not a gate opening downward), a ladder or ice.
bool Supports(const CellRecord* c) {
    if (!c) return true;   // the border wall
    return (c->blocksBody && c->kind != kKindGateDown) || c->kind == kKindLadder || c->frozenEnemy;
}

// Whether a falling body comes to rest on the cell: as Supports, but for ladders.
bool Solid(const CellRecord* c) {
    if (!c) return true;
    return (c->blocksBody && c->kind != kKindGateDown) || c->frozenEnemy;
}

bool Grounded(const EnemyRecord& e) {
    constexpr uint32_t kGroundedStates = 1u << kEnemyStanding | 1u << kEnemyMoving | 1u << kEnemyFrozen;
    const uint32_t state = static_cast<uint32_t>(e.state);
    return !e.floating && state < 32 && (kGroundedStates >> state & 1u);
}

// The cells a non-projectile's box touches: its four corners and the two cells under its foot.
struct BoxCells {
    int leftCol, rightCol, topRow, bottomRow, belowRow;
    CellRecord* underLeft;
    CellRecord* underRight;
};

BoxCells CellsOf(Game& g, const EnemyBox& b, const BoxSpan& span) {
    BoxCells c;
    c.leftCol = span.leftCol;
    c.rightCol = span.rightCol;
    c.topRow = span.topRow;
    c.bottomRow = span.bottomRow;
    c.belowRow = RowOf(b.bottom + 1);
    c.underLeft = CellOf(g, c.leftCol, c.belowRow);
    c.underRight = CellOf(g, c.rightCol, c.belowRow);
    return c;
}

// Whether a falling enemy comes to rest this frame.
bool Lands(Game& g, const BoxCells& c) {
    if (KindOf(c.underLeft) == kKindLadder || KindOf(c.underRight) == kKindLadder)
        return KindOf(CellOf(g, c.leftCol, c.bottomRow)) != kKindLadder &&
               KindOf(CellOf(g, c.rightCol, c.bottomRow)) != kKindLadder;
    if (Solid(c.underLeft) || Solid(c.underRight)) return c.belowRow != c.bottomRow;
    return false;
}

void MarkCell(CellRecord* c, int32_t CellRecord::*flag) {
    if (c) c->*flag = 1;
}

// Step 5: gravity, warps and the cells the enemy touches; `span` is the box's from the move
// (nothing after the move shifts the enemy).
void Surroundings(Game& g, int i, const BoxSpan& span) {
    EnemyRecord& e = g.enemies.records[i];
    if (!e.active || e.behaviour >= kFireball || e.state == kEnemyWarping) return;
    const BoxCells c = CellsOf(g, g.enemies.boxes[i], span);
    if (Grounded(e) && !Supports(c.underLeft) && !Supports(c.underRight)) {
        if (e.state == kEnemyFrozen) {
            e.state = kEnemyFrozenFalling;
            ReleaseIce(g, e);
        } else {
            e.state = kEnemyFalling;
        }
        e.counterA = 0;
    }
    if (!e.floating && (e.state == kEnemyFalling || e.state == kEnemyFrozenFalling) && Lands(g, c)) {
        if (e.state == kEnemyFrozenFalling) {
            e.state = kEnemyFrozen;
            e.iceY = 16 * RowOf(e.y) + 8;
            HoldIce(g, e);
        } else {
            e.state = kEnemyStanding;
        }
        e.counterA = e.counterB = e.frame = 0;
    }
    // A warp entrance sends it to the warp exit (a floor without one has no working entrance).
    if (KindAt(g, e.x, e.y) == kKindWarpEntrance && g.floor.placed[kPlacedWarpExit]) {
        Mark(g, e.x, e.y, &CellRecord::struck);
        Mark(g, g.floor.warpExitX, g.floor.warpExitY, &CellRecord::struck);
        e.counterA = e.counterB = e.frame = 0;
        e.state = kEnemyWarping;
    }
    for (int row : {c.topRow, c.bottomRow})
        for (int col : {c.leftCol, c.rightCol}) MarkCell(CellOf(g, col, row), &CellRecord::overlapped);
    if (Grounded(e)) {
        MarkCell(c.underLeft, &CellRecord::stoodOn);
        MarkCell(c.underRight, &CellRecord::stoodOn);
    }
}

// Step 6: frozen enemies and embers are harmless; anything else touching the player catches it.
// The box is the one the move left: nothing after the move shifts the enemy.
void Contact(Game& g, int i) {
    EnemyRecord& e = g.enemies.records[i];
    const EnemyPool& p = g.enemies;
    if (!BoxOverlaps(p.boxes[i], p.playerTop, p.playerBottom, p.playerLeft, p.playerRight)) return;
    if (e.iceTimer != 0 || e.behaviour == kEmbers) return;
    if (e.behaviour == kFireball || e.behaviour == kBolt) {
        SpawnEffect(g, e.x, e.y, 1, e.behaviour == kFireball ? kFxFireballHit : kFxBoltHit);
        e.active = 0;
    }
    g.player.caught = e.hot ? kCaughtBurned : kCaughtStruck;
}

// Steps 1 to 8 for enemy i; false when it is to leave the list.
bool UpdateEnemy(Game& g, int i) {
    EnemyRecord& e = g.enemies.records[i];
    Freeze(g, e);
    StateStep(g, e, g.enemies.boxes[i]);
    const BoxSpan span = Move(g, i);
    if (e.state != kEnemyWarping) RunBehaviour(g, i);
    ProjectileCell(g, e);
    Surroundings(g, i, span);
    e.hit = 0;   // a hit counts for the frame it was made in, warping or not
    Contact(g, i);
    e.col = ColumnOf(e.x);
    e.row = RowOf(e.y);
    if (e.col <= 0 || e.col >= kColumns - 1 || e.row <= 0 || e.row >= kRows - 1) e.active = 0;
    if (e.active) return true;
    ReleaseIce(g, e);
    e.x = -9999;
    return false;
}

}  // namespace

void UpdateEnemies(Game& g) {
    EnemyPool& p = g.enemies;
    const Player& pl = g.player;
    p.playerX = pl.x;
    p.playerY = pl.y;
    p.playerTop = pl.top;
    p.playerBottom = pl.bottom;
    p.playerLeft = pl.left;
    p.playerRight = pl.right;
    p.list.Walk([&](int i) { return UpdateEnemy(g, i); });
}

void HitEnemiesWithShot(Game& g, int top, int bottom, int left, int right, int x, int y, int32_t& active) {
    EnemyPool& p = g.enemies;
    if (p.list.tail == 0) return;
    for (int i = p.list.next[0];; i = p.list.next[i]) {
        EnemyRecord& e = p.records[i];
        if (e.behaviour != kFire && e.behaviour != kFlame && e.behaviour != kEmbers) {
            // An ice block standing in its cell is hit only by a shot snapped onto its centre.
            const bool hit = e.iceTimer != 0 && e.state == kEnemyFrozen ? e.x == x && e.y == y
                                                                        : BoxOverlaps(p.boxes[i], top, bottom, left, right);
            if (hit) {
                e.hit = 1;
                active = 0;
            }
        }
        if (i == p.list.tail) break;
    }
}

void HitOccupant(Game& g, int enemyIndex) {
    if (enemyIndex > 0 && enemyIndex < kEnemyRecords) g.enemies.records[enemyIndex].hit = 1;
}
