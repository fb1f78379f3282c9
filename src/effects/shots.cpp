/*
 * Fires and flies the player's shots. FireShot takes a free record and sets a fixed velocity by
 * direction. Each update moves a shot in hundredths of a pixel, then tests the cell under its
 * centre, then the enemies, then the board edge. Every way a shot ends leaves a shot-end effect,
 * and DrawShots walks the same pool list.
 */
#include "effects/shots.h"

#include "effects/effects.h"
#include "enemies/enemies.h"
#include "floors/cells.h"
#include "frame/game.h"
#include "kit/kit.h"
#include "sound/sound.h"

namespace {

void SetBox(ShotRecord& s) {
    s.top = s.y - kShotHalfSize;
    s.bottom = s.y + kShotHalfSize;
    s.left = s.x - kShotHalfSize;
    s.right = s.x + kShotHalfSize;
}

// One update of shot s; false when the shot has ended.
bool UpdateShot(Game& g, ShotRecord& s) {
    // The firing update does not move, so the first test is made where the shot was fired.
    if (s.age != 0) {
        s.x100 += s.dx;
        s.y100 += s.dy;
        s.x = s.x100 / 100;
        s.y = s.y100 / 100;
        // The picture steps every third update through frames 1..4. Frame 0 shows only on the
        // firing update.
        if (s.age % 3 == 0) s.anim = (s.anim + 1) % 4;
        s.frame = 1 + s.anim;
    }
    ++s.age;
    s.graphic = g.shots.sheet[5 * s.dir + s.frame];
    SetBox(s);

    // Off the grid there is nothing to hit: the shot ends at the board edge below.
    if (CellRecord* c = CellAt(g, s.x, s.y)) {
        if (c->blocksShot && !GateLetsThrough(c->kind, s.dir)) {
            // A spring is not marked struck; the other blocking cells are.
            if (c->kind != kKindSpring) c->struck = 1;
            s.active = 0;
        }
        if (s.active && c->occupant != 0) {   // swallowed by a burning fire
            SpawnEffect(g, s.x, s.y, 1, kFxPuff);
            HitOccupant(g, c->occupant);
            s.active = 0;
        }
        if (s.active && s.age > 1 && c->frozenEnemy) {
            // Snap onto the ice block's centre; the hundredths keep the unsnapped flight.
            s.x = RestX(ColumnOf(s.x));
            s.y = RestY(RowOf(s.y));
        }
    }
    if (s.active) HitEnemiesWithShot(g, s.top, s.bottom, s.left, s.right, s.x, s.y, s.active);
    s.col = ColumnOf(s.x);
    s.row = RowOf(s.y);
    // Cells on the border ring end the shot.
    if (s.col <= 0 || s.col >= kColumns - 1 || s.row <= 0 || s.row >= kRows - 1) s.active = 0;
    // Age 22 is reached on the 22nd update, which ends the shot after 21 moves of 3 pixels.
    if (s.active && s.age <= 21) {
        if (CellRecord* c = CellAt(g, s.x, s.y)) c->overlapped = 1;
        return true;
    }
    SpawnEffect(g, s.x, s.y, 1, kFxShotEnd);
    s.active = 0;
    s.x = kOffBoard;
    return false;
}

}  // namespace

void ResetShots(Game& g) {
    ShotPool& p = g.shots;
    for (ShotRecord& s : p.records) s = ShotRecord{};
    p.list.Reset();
}

int LoadShotGraphics(Game& g) {
    ResetShots(g);
    if (g.frame.graphicsLoaded) return 0;
    return kit::LoadCells("game_files/graph/game/shot_001.png", 20, 5, 4, 16, 16, g.shots.sheet) == 0 ? 0 : -1;
}

void FireShot(Game& g, int direction, int x, int y) {
    ShotPool& p = g.shots;
    if (!IsDirection(direction)) return;
    const int n = p.list.Take();
    if (n == -1) return;
    // Row by direction: 0 moves up (−y), 1 down, 2 left, 3 right.
    static constexpr int kVelocity[4][2] = {{0, -kShotSpeed}, {0, kShotSpeed}, {-kShotSpeed, 0}, {kShotSpeed, 0}};
    ShotRecord& s = p.records[n];
    s = ShotRecord{};
    s.active = 1;
    s.x = x;
    s.y = y;
    s.x100 = 100 * x;
    s.y100 = 100 * y;
    s.dir = direction;
    s.dx = kVelocity[direction][0];
    s.dy = kVelocity[direction][1];
    s.graphic = p.sheet[5 * direction];
    SetBox(s);
    RequestEffect(g, kSfxShot);
}

void UpdateShots(Game& g) {
    g.shots.list.Walk([&](int i) { return UpdateShot(g, g.shots.records[i]); });
}

void DrawShots(const Game& g) {
    const ShotPool& p = g.shots;
    // A tail of 0 means no shot is linked. Otherwise the loop follows next from the head up to the
    // tail.
    if (p.list.tail == 0) return;
    for (int i = p.list.next[0];; i = p.list.next[i]) {
        kit::DrawCentred(p.records[i].x, p.records[i].y, 1.0, p.records[i].graphic, false);
        if (i == p.list.tail) break;
    }
}
