// The routines of the unarmed enemies: watcher, shuttle, crawler, fire, flame, embers, walker
// and the two patrollers. Each runs after its enemy's move, so it sees this frame's bump.
#include "effects/effects.h"
#include "enemies/enemies.h"
#include "enemies/enemy_parts.h"
#include "floors/directions.h"
#include "frame/game.h"
#include "sound/sound.h"

namespace {

// Covers both frozen states: 11 standing in ice and 12 falling in it.
bool Frozen(const EnemyRecord& e) { return e.state == kEnemyFrozen || e.state == kEnemyFrozenFalling; }

// frame is 0, or 1 on a blink frame, so the blink shows the cell after iceCell.
void ShowIce(const Game& g, EnemyRecord& e) { e.graphic = SheetCell(g, e, e.iceCell + e.frame); }

// Mirrored (facing right) when the player is to its right; at equal x it faces left.
void FaceThePlayer(const Game& g, EnemyRecord& e) { e.mirror = e.x < g.enemies.playerX ? 1 : 0; }

// Any heading but left, including up, down or -1, becomes right.
void StartAcross(EnemyRecord& e) {
    e.state = kEnemyMoving;
    if (e.dir != kLeft) e.dir = kRight;
}

void Watcher(Game& g, EnemyRecord& e) {
    if (Frozen(e)) return ShowIce(g, e);
    // Frozen is tested first because states 11 and 12 also lie above this cut-off; the firing,
    // warped and warping states draw nothing here.
    if (e.state > kEnemyFalling) return;
    Animate(e, 10, 2);
    e.graphic = SheetCell(g, e, e.frame);
    if (e.state == kEnemyStanding) FaceThePlayer(g, e);
}

void Shuttle(Game& g, EnemyRecord& e) {
    // Opposites by dir: up and down swap, left and right swap.
    static constexpr int kReverse[4] = {kDown, kUp, kRight, kLeft};
    if (e.state == kEnemyStanding) {
        // After each bump it waits 15 frames, then moves on in the reversed direction.
        e.counterA = (e.counterA + 1) % 15;
        if (e.counterA == 0) e.state = kEnemyMoving;
    } else if (e.bumped) {
        if (IsDirection(e.dir)) e.dir = kReverse[e.dir];
        e.state = kEnemyStanding;
        e.counterA = 0;
    }
    Animate(e, 6, 4);
    e.graphic = SheetCell(g, e, e.param + e.frame);
}

void Crawler(Game& g, EnemyRecord& e) {
    // A bump turns it up, right, down, left, up: clockwise on screen.
    static constexpr int kClockwise[4] = {kRight, kLeft, kUp, kDown};
    if (Frozen(e)) return ShowIce(g, e);
    if (e.state == kEnemyStanding) {
        // Its first frame only starts it moving; drawing begins on the next.
        e.state = kEnemyMoving;
        return;
    }
    if (e.state != kEnemyMoving) return;
    if (e.bumped && IsDirection(e.dir)) e.dir = kClockwise[e.dir];
    Animate(e, 6, 4);
    e.graphic = SheetCell(g, e, e.frame);
}

// A burning fire ties itself to its cell, where shots are swallowed and ice melts.
void Burn(Game& g, int i) {
    EnemyRecord& e = g.enemies.records[i];
    // Claimed every frame, so the cell's occupant names this record while it burns.
    if (CellRecord* c = CellAt(g, e.x, e.y)) c->occupant = i;
    Animate(e, 4, 4);
    e.graphic = SheetCell(g, e, e.param + e.frame);
}

void SetOccupant(Game& g, const EnemyRecord& e, int value) {
    if (CellRecord* c = CellAt(g, e.x, e.y)) c->occupant = value;
}

void Flame(Game& g, int i) {
    EnemyRecord& e = g.enemies.records[i];
    if (!e.hit) return Burn(g, i);
    // Put out by a shot: embers that catch fire again later.
    e.behaviour = kEmbers;
    // Sheet 4 with a zeroed counterA starts the embers' 180-frame wait.
    e.sheet = 4;
    e.counterA = e.animCounter = e.frame = e.param = 0;
    e.graphic = SheetCell(g, e, 0);
    // Occupant 0 frees the cell, so shots stop being swallowed there.
    SetOccupant(g, e, 0);
    RequestEffect(g, kSfxFireball);
}

void Embers(Game& g, int i) {
    EnemyRecord& e = g.enemies.records[i];
    // Reaches 180 on the 180th embers frame. Ignite then makes it kFire, not kFlame, and
    // RunBehaviour sends kFire to Burn, which never reads hit, so the lit fire is not put out by a
    // shot again.
    if (++e.counterA >= 180) return Ignite(g, i);
    Animate(e, 8, 2);
    e.graphic = SheetCell(g, e, e.frame);
}

void Walker(Game& g, EnemyRecord& e) {
    switch (e.state) {
        case kEnemyStanding:
            StartAcross(e);
            e.frame = 0;
            break;
        case kEnemyMoving:
            if (e.bumped) {
                e.x100 += 1;
                TurnAround(e);
            }
            Animate(e, 15, 4);
            break;
        case kEnemyFalling:
            e.frame = 0;
            break;
        default:
            break;
    }
    e.graphic = SheetCell(g, e, e.frame);
}

void VerticalPatroller(Game& g, EnemyRecord& e) {
    if (Frozen(e)) return ShowIce(g, e);
    if (e.state == kEnemyStanding) {
        e.state = kEnemyMoving;
        // Any heading but up becomes down.
        if (e.dir != kUp) e.dir = kDown;
    } else if (e.state == kEnemyMoving) {
        // While moving it keeps facing the player, though it travels vertically.
        FaceThePlayer(g, e);
        if (e.bumped) e.dir = e.dir == kUp ? kDown : kUp;
        Animate(e, 6, 2);
        e.graphic = SheetCell(g, e, e.frame);
    }
}

void HorizontalPatroller(Game& g, EnemyRecord& e) {
    if (Frozen(e)) return ShowIce(g, e);
    if (e.state == kEnemyStanding) {
        StartAcross(e);
    } else if (e.state == kEnemyMoving) {
        if (e.bumped) TurnAround(e);
        Animate(e, 6, 2);
        e.graphic = SheetCell(g, e, e.frame);
    }
}

}  // namespace

void Ignite(Game& g, int i) {
    EnemyRecord& e = g.enemies.records[i];
    // Sets it up afresh as a burning fire on sheet 3 and takes the cell as occupant; reached from
    // burnt-down embers and from a fireball.
    e.behaviour = kFire;
    e.sheet = 3;
    e.counterA = e.animCounter = e.param = e.frame = 0;
    e.graphic = SheetCell(g, e, 0);
    SetOccupant(g, e, i);
    SpawnEffect(g, e.x, e.y, 1, kFxIgnite);
    RequestEffect(g, kSfxIgnite);
}

// Unknown behaviour values do nothing; the armed kinds go to their routines by record index.
void RunBehaviour(Game& g, int i) {
    EnemyRecord& e = g.enemies.records[i];
    switch (e.behaviour) {
        case kWatcher: return Watcher(g, e);
        case kShuttle: return Shuttle(g, e);
        case kCrawler: return Crawler(g, e);
        case kFire: return Burn(g, i);
        case kFlame: return Flame(g, i);
        case kEmbers: return Embers(g, i);
        case kWalker: return Walker(g, e);
        case kVerticalPatroller: return VerticalPatroller(g, e);
        case kHorizontalPatroller: return HorizontalPatroller(g, e);
        case kTurret: return UpdateTurret(g, i);
        case kGunner: return UpdateGunner(g, i);
        case kFireball: return UpdateFireball(g, i);
        case kBolt: return UpdateBolt(g, i);
        default: return;
    }
}

void TurnAround(EnemyRecord& e) {
    // Left becomes right and mirrored; any other heading, up and down included, becomes left with
    // mirror 0.
    if (e.dir == kLeft) {
        e.dir = kRight;
        e.mirror = 1;
    } else {
        e.dir = kLeft;
        e.mirror = 0;
    }
}
