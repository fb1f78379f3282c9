// Pieces shared by the enemy files: the kind table, box and ice helpers, the behaviour routines.
#pragma once
#include <cstdint>

#include "enemies/enemies.h"

struct Game;

// The starting values of one enemy kind.
struct EnemyKindRow {
    uint8_t behaviour, sheet;
    int8_t graphic;          // sheet cell shown at spawn
    int8_t graphicPerDir;    // added per step of dir (the fireball's picture follows its heading)
    int8_t dir;              // -1: the direction given to the spawn
    int16_t speed;
    int8_t halfWidth, up, down;
    int8_t state;
    int8_t iceCell;
    int16_t param;
    int8_t floating, iceImmune, hot;
    int8_t mirror;           // -1: mirrored when heading right
    int8_t metFlag;          // kind-met flag, -1 none
};

const EnemyKindRow& KindRow(int kind);

// Box edges from the position and the extents (inline, like the next three: every enemy asks
// them several times a frame). They take the Game, or anything with its `enemies`.
template <class G>
inline void SetEnemyBox(G& g, int i) {
    const EnemyRecord& e = g.enemies.records[i];
    EnemyBox& b = g.enemies.boxes[i];
    b.top = e.y - b.up;
    b.bottom = e.y + b.down;
    b.left = e.x - b.halfWidth;
    b.right = e.x + b.halfWidth;
}
// Strict overlap of an enemy's box with a rectangle.
inline bool BoxOverlaps(const EnemyBox& b, int top, int bottom, int left, int right) {
    return (b.top < bottom) & (b.bottom > top) & (b.left < right) & (b.right > left);
}
// anim counter modulo period; the frame advances modulo frames each time it wraps.
inline void Animate(EnemyRecord& e, int period, int frames) {
    e.animCounter = (e.animCounter + 1) % period;
    if (e.animCounter == 0) e.frame = (e.frame + 1) % frames;
}
// Graphic handle of a cell of the enemy's own sheet.
template <class G>
inline int32_t SheetCell(const G& g, const EnemyRecord& e, int cell) {
    if (cell < 0 || cell >= kEnemySheetCells) return 0;
    return g.enemies.sheets[e.sheet][cell];
}
// Turns to walk the other way along its row.
void TurnAround(EnemyRecord& e);

// The enemy cell map: a frozen enemy standing in its ice cell counts there exactly once.
void HoldIce(Game& g, EnemyRecord& e);
void ReleaseIce(Game& g, EnemyRecord& e);

// Behaviour routines, run for enemy i after its move.
void RunBehaviour(Game& g, int i);
void UpdateTurret(Game& g, int i);
void UpdateGunner(Game& g, int i);
void UpdateFireball(Game& g, int i);
void UpdateBolt(Game& g, int i);
// A flame, embers or fire catching fire again: a burning fire that swallows shots.
void Ignite(Game& g, int i);
