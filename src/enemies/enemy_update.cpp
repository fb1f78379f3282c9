// One play frame of every enemy: a shot's hit, the movement state, the move against the grid,
// the behaviour, gravity and warps, the cells it touches, contact with the player, removal.
#include <cassert>
#include <initializer_list>

#include "effects/effects.h"
#include "enemies/enemies.h"
#include "enemies/enemy_parts.h"
#include "floors/directions.h"
#include "floors/motion.h"
#include "frame/game.h"
#include "play/player.h"
#include "sound/sound.h"

namespace {

int Toward(int from, int to) { return from < to ? 100 : from > to ? -100 : 0; }

// Falling, with the speed kept to the rows that meet a cell's top.
int FallingSpeed(const Game& g, const EnemyRecord& e, const EnemyBox& b) {
    return AlignFall(g, b.left, b.right, b.bottom, e.y, FallSpeed(e.counterA));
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
        e.iceX = RestX(ColumnOf(e.x));
        e.iceY = RestY(RowOf(e.y));
        DropFractions(e.x100, e.y100);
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
            DropFractions(e.x100, e.y100);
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
            e.dy = FallingSpeed(g, e, b);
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
            e.dy = FallingSpeed(g, e, b);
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
                e.x100 = KeepFraction(e.x, e.x100);
                e.y100 = KeepFraction(e.y, e.y100);
                if (!e.iceImmune && e.iceTimer != 0) {
                    ReleaseIce(g, e);
                    e.iceX = RestX(ColumnOf(e.x));
                    e.iceY = RestY(RowOf(e.y));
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

// Step 3: the move, against the grid unless the enemy is a projectile. The box follows the
// new position. Returns the cells the moved box covers (for a projectile, those before the move).
CellSpan Move(Game& g, int i) {
    EnemyRecord& e = g.enemies.records[i];
    EnemyBox& b = g.enemies.boxes[i];
    const BodyExtent extent{b.halfWidth, b.up, b.down};
    CellSpan span;
    if (e.behaviour == kFireball || e.behaviour == kBolt) {
        span = SpanOf(e.x, e.y, extent);
        e.topRow = span.top;
        e.bottomRow = span.bottom;
        e.leftCol = span.left;
        e.rightCol = span.right;
        e.x100 += e.dx;
        e.y100 += e.dy;
        e.x = e.x100 / 100;
        e.y = e.y100 / 100;
    } else {
        const GridMove m = MoveAgainstGrid(g, e.floating ? kPushVertical : kPushVerticalLadderTops, extent, e.x, e.y,
                                           e.x100, e.y100, e.dx, e.dy);
        e.topRow = m.old.top;
        e.bottomRow = m.old.bottom;
        e.leftCol = m.old.left;
        e.rightCol = m.old.right;
        e.xBeforePush = m.xBeforePush;
        e.yBeforePush = m.yBeforePush;
        e.x = m.x;
        e.y = m.y;
        e.x100 = m.x100;
        e.y100 = m.y100;
        e.bumped = m.x != m.xBeforePush || m.y != m.yBeforePush ? 1 : 0;
        span = m.after;
    }
    b.top = e.y - b.up;
    b.bottom = e.y + b.down;
    b.left = e.x - b.halfWidth;
    b.right = e.x + b.halfWidth;
    return span;
}

// Step 4: what a fireball or a bolt does to the cell it flies through.
void ProjectileCell(Game& g, EnemyRecord& e) {
    if (e.behaviour != kFireball && e.behaviour != kBolt) return;
    CellRecord* c = CellAt(g, e.x, e.y);
    if (!c) return;   // off the grid: removed at the border below
    const bool passes = !c->blocksShot || GateLetsThrough(c->kind, e.dir);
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
    return (c->blocksBody && !GateLetsThrough(c->kind, kDown)) || c->kind == kKindLadder || c->frozenEnemy;
}

// Whether a falling body comes to rest on the cell: as Supports, but for ladders.
bool Solid(const CellRecord* c) {
    if (!c) return true;
    return (c->blocksBody && !GateLetsThrough(c->kind, kDown)) || c->frozenEnemy;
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

BoxCells CellsOf(Game& g, const EnemyBox& b, const CellSpan& span) {
    BoxCells c;
    c.leftCol = span.left;
    c.rightCol = span.right;
    c.topRow = span.top;
    c.bottomRow = span.bottom;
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
void Surroundings(Game& g, int i, const CellSpan& span) {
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
            e.iceY = RestY(RowOf(e.y));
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
    const CellSpan span = Move(g, i);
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
    e.x = kOffBoard;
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
    assert(enemyIndex > 0 && enemyIndex < kEnemyRecords);   // a cell's occupant is an enemy record
    if (enemyIndex > 0 && enemyIndex < kEnemyRecords) g.enemies.records[enemyIndex].hit = 1;
}
