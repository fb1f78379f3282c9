// The armed enemies and their projectiles: turrets fire fireballs from their wall every 180
// frames and fall when the wall goes; gunners walk and fire bolts along their row; fireballs
// thaw ice and set fire to flames and embers; bolts only fly.
#include "effects/effects.h"
#include "enemies/enemies.h"
#include "enemies/enemy_parts.h"
#include "floors/motion.h"
#include "frame/game.h"
#include "sound/sound.h"

namespace {

constexpr int kTurretPeriod = 180;
constexpr int kGunnerRest = 48;   // frames walked before it may fire again

// Keeps the result in 0..15 for negative input too: Wrap16(-3) gives (-3 + 16) % 16 = 13, where
// plain % would give -3.
int Wrap16(int v) { return ((v % 16) + 16) % 16; }

struct GunnerView {
    bool floorSolid;   // a wall-like cell ahead underfoot
    // Also true over a ladder or a frozen enemy ahead and below.
    bool floorGood;    // anything ahead it can walk onto
    // Tested level with its feet, and false when that cell is a gate that lets it through in the
    // direction it faces.
    bool wallAhead;
    // The player's row must match the row its box covered before this frame's move, and the player
    // must be on the side it faces.
    bool playerInLine;
};

// Probes x = left - 1 when facing left, otherwise right + 1, at the row just under its box; a box
// with left 100 facing left looks at x 99, y bottom + 1.
GunnerView LookAhead(const Game& g, const EnemyRecord& e, const EnemyBox& b) {
    const EnemyPool& p = g.enemies;
    const bool left = e.dir == kLeft;
    const int ahead = left ? b.left - 1 : b.right + 1;
    const int below = b.bottom + 1;
    const int kind = KindAt(g, ahead, below);
    GunnerView v{};
    v.floorSolid = StopsFall(g, ahead, below);
    v.floorGood = v.floorSolid || kind == kKindLadder || FrozenEnemyAt(g, ahead, below);
    v.wallAhead = BlocksBodyAt(g, ahead, b.bottom) && !GateLetsThrough(KindAt(g, ahead, b.bottom), left ? kLeft : kRight);
    v.playerInLine = RowOf(p.playerY) == e.topRow && (left ? b.left > p.playerX : b.right < p.playerX);
    return v;
}

// Only restarts counterB: the firing case plays the sound when counterB is 1 and launches the bolt
// at 30.
void Fire(EnemyRecord& e) {
    e.state = kEnemyFiring;
    e.counterB = 0;
}

void TurnAndWalk(EnemyRecord& e) {
    TurnAround(e);
    e.state = kEnemyMoving;
}

// Every 30 frames a standing gunner decides: walk on, turn back, or fire along its row.
void Decide(EnemyRecord& e, const EnemyBox& b, const GunnerView& v) {
    const auto fireOrTurn = [&] { v.playerInLine ? Fire(e) : TurnAndWalk(e); };
    e.state = kEnemyMoving;
    if (v.floorSolid) {
        // Facing left, it reacts when left + 8 is a multiple of 16 (left 104 gives 112); facing
        // right, when right + 8 leaves 15 (right 135 gives 143). Elsewhere on solid floor it keeps
        // walking, even toward a wall.
        const bool atCellBorder = e.dir == kLeft ? Wrap16(b.left + 8) == 0 : Wrap16(b.right + 8) == 15;
        if (v.wallAhead && atCellBorder) fireOrTurn();
    } else if (!v.floorGood) {
        fireOrTurn();
    }
}

// The fireball meets the enemies it overlaps: frozen ones thaw, fires and embers catch fire.
void Burn(Game& g, int self) {
    EnemyPool& p = g.enemies;
    EnemyRecord& ball = p.records[self];
    const EnemyBox& own = p.boxes[self];
    // Walks the live list from the head's successor to the tail. This includes the fireball
    // itself, which matches neither test because it is neither frozen nor a fire.
    for (int i = p.list.next[0];; i = p.list.next[i]) {
        EnemyRecord& e = p.records[i];
        const bool touches = BoxOverlaps(p.boxes[i], own.top, own.bottom, own.left, own.right);
        if (touches && (e.state == kEnemyFrozen || e.state == kEnemyFrozenFalling)) {
            ReleaseIce(g, e);
            // The thawed enemy is left standing with its counters, ice timer and animation
            // cleared.
            e.counterA = e.state = e.animCounter = e.iceTimer = e.frame = e.param = 0;
            // Clearing active does not end the loop, so one fireball can thaw or light every enemy
            // it overlaps this frame.
            ball.active = 0;
            SpawnEffect(g, e.x, e.y, 1, kFxPuff);
            RequestEffect(g, kSfxThaw);
        } else if (touches && (e.behaviour == kFire || e.behaviour == kFlame || e.behaviour == kEmbers)) {
            // An already burning fire just absorbs the fireball; a flame or embers becomes a fire
            // through Ignite.
            if (e.behaviour != kFire) Ignite(g, i);
            ball.active = 0;
            SpawnEffect(g, e.x, e.y, 1, kFxFireballHit);
        }
        if (i == p.list.tail) break;
    }
}

}  // namespace

void UpdateTurret(Game& g, int i) {
    EnemyRecord& e = g.enemies.records[i];
    if (e.state != kEnemyStanding) return;
    // Only the branch below clears floating, when the wall behind goes, so a standing turret
    // without it has come down.
    if (!e.floating) {   // fell from its wall and landed: it breaks
        SpawnEffect(g, e.x, e.y, 1, kFxPuff);
        RequestEffect(g, kSfxFireball);
        e.active = 0;
        return;
    }
    // Offset to the wall behind, by dir (0 up, 1 down, 2 left, 3 right): a turret firing up checks
    // 16 pixels below its centre, and one firing left checks 16 pixels to its right.
    static constexpr int kBehind[4][2] = {{0, 16}, {0, -16}, {16, 0}, {-16, 0}};
    const int dir = IsDirection(e.dir) ? e.dir : kUp;
    if (!BlocksBodyAt(g, e.x + kBehind[dir][0], e.y + kBehind[dir][1])) {
        e.floating = 0;
        e.state = kEnemyFalling;
        e.counterA = 0;
        // Cell 3 * dir + 1 is also the firing pose; for dir 2 that is cell 7, next to idle cell 6.
        e.graphic = SheetCell(g, e, 3 * dir + 1);
        return;
    }
    e.counterA = (e.counterA + 1) % kTurretPeriod;
    ++e.animCounter;
    if (e.counterA == 0) {
        // The fireball starts in the turret's top-left cell from before this frame's move and
        // heads the way the turret faces.
        SpawnEnemy(g, e.leftCol, e.topRow, kKindFireball, e.dir);
        RequestEffect(g, kSfxTurretFire);
        e.animCounter = -15;  // the firing pose for 15 frames
    }
    e.graphic = SheetCell(g, e, 3 * dir + (e.animCounter < 0 ? 1 : 0));
}

void UpdateGunner(Game& g, int i) {
    EnemyRecord& e = g.enemies.records[i];
    const EnemyBox& b = g.enemies.boxes[i];
    const GunnerView v = LookAhead(g, e, b);
    switch (e.state) {
        case kEnemyStanding:
            e.counterA = (e.counterA + 1) % 30;
            if (e.counterA == 0) Decide(e, b, v);
            e.animCounter = e.frame = 0;
            e.graphic = SheetCell(g, e, 0);
            break;
        case kEnemyMoving:
            // A bump stops it, but the fire test below still runs this frame and can turn the stop
            // into firing.
            if (e.bumped) {
                e.state = kEnemyStanding;
                e.counterA = 0;
            }
            if (e.param > kGunnerRest && v.playerInLine) {
                Fire(e);
            } else if (!v.floorGood) {
                e.state = kEnemyStanding;
                e.counterA = 0;
            }
            // Counts walked frames toward kGunnerRest; firing rewrites param as a sheet offset of
            // 2 or 4, so afterwards the count goes on from that low value.
            ++e.param;
            Animate(e, 15, 2);
            e.graphic = SheetCell(g, e, e.frame);
            break;
        case kEnemyFalling:
            e.animCounter = e.frame = 0;
            e.graphic = SheetCell(g, e, 0);
            break;
        case kEnemyFiring:
            if (e.counterB == 1) RequestEffect(g, kSfxGunner);
            if (e.counterB == 30) SpawnEnemy(g, e.leftCol, e.topRow, kKindBolt, e.dir);
            Animate(e, 8, 2);
            e.param = e.counterB < 30 && e.animCounter % 2 == 1 ? 4 : 2;   // flashes while charging
            e.graphic = SheetCell(g, e, e.frame + e.param);
            break;
        default:
            break;
    }
}

void UpdateFireball(Game& g, int i) {
    EnemyRecord& e = g.enemies.records[i];
    const EnemyBox& b = g.enemies.boxes[i];
    const int dir = IsDirection(e.dir) ? e.dir : kUp;
    // Probes one pixel past its leading edge: moving right it tests (right + 1, y), moving up (x,
    // top - 1).
    const int px = dir == kLeft ? b.left - 1 : dir == kRight ? b.right + 1 : e.x;
    const int py = dir == kUp ? b.top - 1 : dir == kDown ? b.bottom + 1 : e.y;
    const int kind = KindAt(g, px, py);
    // Body-block cells let it through; any other blocking cell stops it unless it is a gate open
    // in its direction.
    if (BlocksBodyAt(g, px, py) && !GateLetsThrough(kind, dir) && kind != kKindBodyBlock) {
        if (kind == kKindIceToggle) {
            // An ice toggle is only flagged as struck; the fireball is spent either way.
            if (CellRecord* c = CellAt(g, px, py)) c->struck = 1;
        }
        e.active = 0;
        SpawnEffect(g, e.x, e.y, 1, kFxFireballHit);
    } else {
        Burn(g, i);
    }
    Animate(e, 4, 2);
    // Two cells per direction: moving left starts at cell 4.
    e.graphic = SheetCell(g, e, 2 * dir + e.frame);
    if (e.hit) {   // put out by a shot
        e.active = 0;
        SpawnEffect(g, e.x, e.y, 1, kFxPuff);
        RequestEffect(g, kSfxFireball);
    }
}

// Only animates; nothing in this routine stops or removes a bolt.
void UpdateBolt(Game& g, int i) {
    EnemyRecord& e = g.enemies.records[i];
    Animate(e, 4, 4);
    e.graphic = SheetCell(g, e, e.frame);
}
