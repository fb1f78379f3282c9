// The solver's state key: two states of play with the same key are one state to the search.
//
// Every field of every record play works on is named below and given a use: in the key as it
// stands, in the key by steps (a slow timer), or left out with the reason. The fields are taken
// apart with structured bindings, so a field added to a record stops the build here until it is
// given its use: a new field cannot merge two different states unnoticed.
#pragma once
#include <cstdint>

#include "frame/game.h"

enum class KeyUse {
    kExact,       // in the key as it stands
    kSteps,       // in the key divided by its step: states a few frames apart on a slow timer are one
    kFollows,     // at every frame's end it is what its record's fields in the key make it
    kUnread,      // play writes it again before reading it (the frame's input), or only draws it
    kFixed,       // set when the floor starts; play never changes it, so every state of a search shares it
    kNotPlay,     // a part of the game that play does not read (menus, sound, pictures, the editor)
};

// A field's place in the key. `step` is the divisor of a kSteps field (1 otherwise).
struct KeyField {
    const char* name;
    KeyUse use;
    int step;
};

// The key of a state of play.
uint64_t StateKey(const Game& g);

namespace state_key {

// Visits every field of a record: visit(KeyField, field&). Records are taken whole by structured
// bindings; arrays are visited as one field. G may be const or not (the tests change fields).

template <class P, class Visit>
void VisitPlayer(P& p, Visit&& visit) {
    auto& [x, y, x100, y100, vx, vy, state, anim, saved, frame, mirror, graphic, top, bottom, left, right, oldTop,
           oldBottom, oldLeft, oldRight, centreCol, centreRow, verticalMode, dx, dy, shoot, jump, reset, shootHeld,
           jumpHeld, caught] = p;
    visit(KeyField{"player.x100", KeyUse::kExact, 1}, x100);
    visit(KeyField{"player.y100", KeyUse::kExact, 1}, y100);
    visit(KeyField{"player.vx", KeyUse::kExact, 1}, vx);
    visit(KeyField{"player.vy", KeyUse::kExact, 1}, vy);
    visit(KeyField{"player.state", KeyUse::kExact, 1}, state);
    visit(KeyField{"player.anim", KeyUse::kExact, 1}, anim);
    visit(KeyField{"player.saved", KeyUse::kExact, 1}, saved);
    visit(KeyField{"player.mirror", KeyUse::kExact, 1}, mirror);
    visit(KeyField{"player.shootHeld", KeyUse::kExact, 1}, shootHeld);
    visit(KeyField{"player.jumpHeld", KeyUse::kExact, 1}, jumpHeld);
    // The pixel position and the box follow from the hundredths at every move.
    visit(KeyField{"player.x", KeyUse::kFollows, 1}, x);
    visit(KeyField{"player.y", KeyUse::kFollows, 1}, y);
    visit(KeyField{"player.top", KeyUse::kUnread, 1}, top);
    visit(KeyField{"player.bottom", KeyUse::kUnread, 1}, bottom);
    visit(KeyField{"player.left", KeyUse::kUnread, 1}, left);
    visit(KeyField{"player.right", KeyUse::kUnread, 1}, right);
    visit(KeyField{"player.oldTop", KeyUse::kUnread, 1}, oldTop);
    visit(KeyField{"player.oldBottom", KeyUse::kUnread, 1}, oldBottom);
    visit(KeyField{"player.oldLeft", KeyUse::kUnread, 1}, oldLeft);
    visit(KeyField{"player.oldRight", KeyUse::kUnread, 1}, oldRight);
    visit(KeyField{"player.centreCol", KeyUse::kUnread, 1}, centreCol);
    visit(KeyField{"player.centreRow", KeyUse::kUnread, 1}, centreRow);
    visit(KeyField{"player.verticalMode", KeyUse::kUnread, 1}, verticalMode);
    // The picture: walking frame and chip drawn.
    visit(KeyField{"player.frame", KeyUse::kUnread, 1}, frame);
    visit(KeyField{"player.graphic", KeyUse::kUnread, 1}, graphic);
    // This frame's input, read from the pad at the start of every frame.
    visit(KeyField{"player.dx", KeyUse::kUnread, 1}, dx);
    visit(KeyField{"player.dy", KeyUse::kUnread, 1}, dy);
    visit(KeyField{"player.shoot", KeyUse::kUnread, 1}, shoot);
    visit(KeyField{"player.jump", KeyUse::kUnread, 1}, jump);
    visit(KeyField{"player.reset", KeyUse::kUnread, 1}, reset);
    // Set only on the frame the player is caught, which ends the floor (the search stops there).
    visit(KeyField{"player.caught", KeyUse::kFixed, 1}, caught);
}

template <class C, class Visit>
void VisitCell(C& c, Visit&& visit) {
    auto& [kind, x, y, blocksBody, blocksShot, overlapped, stoodOn, struck, occupant, frozenEnemy, timer, chip,
           bgVariant] = c;
    visit(KeyField{"cell.kind", KeyUse::kExact, 1}, kind);
    visit(KeyField{"cell.blocksBody", KeyUse::kExact, 1}, blocksBody);
    // The phase counter: a clock block's 360-frame turn by 6-frame steps; a spring's bounce and
    // a toggling ice cell's sign exactly. The other kinds count only for their pictures (items,
    // warps, the door opening), or not at all.
    const int step = kind == kKindClockBlock ? 6 : 1;
    const bool timed = kind == kKindClockBlock || kind == kKindSpring || kind == kKindIceToggle;
    visit(KeyField{"cell.timer", timed ? KeyUse::kSteps : KeyUse::kUnread, step}, timer);
    // Fixed by the floor's build: the cell's place and the ending's background.
    visit(KeyField{"cell.x", KeyUse::kFixed, 1}, x);
    visit(KeyField{"cell.y", KeyUse::kFixed, 1}, y);
    visit(KeyField{"cell.bgVariant", KeyUse::kFixed, 1}, bgVariant);
    // Follows the kind and the phase (clock blocks, gates, doors, broken or taken cells) and is
    // set with blocksBody everywhere else.
    visit(KeyField{"cell.blocksShot", KeyUse::kFollows, 1}, blocksShot);
    // Contact flags: the floor rules clear them every frame before the movers set them again.
    visit(KeyField{"cell.overlapped", KeyUse::kFollows, 1}, overlapped);
    visit(KeyField{"cell.stoodOn", KeyUse::kFollows, 1}, stoodOn);
    visit(KeyField{"cell.struck", KeyUse::kFollows, 1}, struck);
    visit(KeyField{"cell.occupant", KeyUse::kFollows, 1}, occupant);
    // Follows the enemy cell map, which is in the key.
    visit(KeyField{"cell.frozenEnemy", KeyUse::kFollows, 1}, frozenEnemy);
    visit(KeyField{"cell.chip", KeyUse::kUnread, 1}, chip);
}

template <class S, class Visit>
void VisitShot(S& s, Visit&& visit) {
    auto& [active, x, y, x100, y100, dx, dy, dir, age, anim, col, row, frame, graphic, top, bottom, left, right] = s;
    visit(KeyField{"shot.x100", KeyUse::kExact, 1}, x100);
    visit(KeyField{"shot.y100", KeyUse::kExact, 1}, y100);
    visit(KeyField{"shot.dir", KeyUse::kExact, 1}, dir);
    visit(KeyField{"shot.age", KeyUse::kExact, 1}, age);
    // A live shot in the list is active until its update removes it.
    visit(KeyField{"shot.active", KeyUse::kFollows, 1}, active);
    // Speed follows the direction; pixel, cell and box follow the hundredths.
    visit(KeyField{"shot.dx", KeyUse::kFollows, 1}, dx);
    visit(KeyField{"shot.dy", KeyUse::kFollows, 1}, dy);
    visit(KeyField{"shot.x", KeyUse::kUnread, 1}, x);
    visit(KeyField{"shot.y", KeyUse::kUnread, 1}, y);
    visit(KeyField{"shot.col", KeyUse::kUnread, 1}, col);
    visit(KeyField{"shot.row", KeyUse::kUnread, 1}, row);
    visit(KeyField{"shot.top", KeyUse::kUnread, 1}, top);
    visit(KeyField{"shot.bottom", KeyUse::kUnread, 1}, bottom);
    visit(KeyField{"shot.left", KeyUse::kUnread, 1}, left);
    visit(KeyField{"shot.right", KeyUse::kUnread, 1}, right);
    // The picture.
    visit(KeyField{"shot.anim", KeyUse::kUnread, 1}, anim);
    visit(KeyField{"shot.frame", KeyUse::kUnread, 1}, frame);
    visit(KeyField{"shot.graphic", KeyUse::kUnread, 1}, graphic);
}

template <class E, class Visit>
void VisitEnemy(E& e, Visit&& visit) {
    auto& [behaviour, sheet, active, x, y, x100, y100, dx, dy, dir, mirror, iceX, iceY, xBeforePush, yBeforePush,
           topRow, bottomRow, leftCol, rightCol, col, row, counterA, counterB, iceTimer, animCounter, speed, frame,
           iceCell, graphic, param, hit, state, floating, iceImmune, bumped, hot, iceCounted] = e;
    visit(KeyField{"enemy.behaviour", KeyUse::kExact, 1}, behaviour);
    visit(KeyField{"enemy.x100", KeyUse::kExact, 1}, x100);
    visit(KeyField{"enemy.y100", KeyUse::kExact, 1}, y100);
    visit(KeyField{"enemy.dir", KeyUse::kExact, 1}, dir);
    visit(KeyField{"enemy.state", KeyUse::kExact, 1}, state);
    // Timers by 4-frame steps: the thaw, the fall and wait times and the firing sequences.
    visit(KeyField{"enemy.iceTimer", KeyUse::kSteps, 4}, iceTimer);
    visit(KeyField{"enemy.counterA", KeyUse::kSteps, 4}, counterA);
    visit(KeyField{"enemy.counterB", KeyUse::kSteps, 4}, counterB);
    // The centre of the ice cell counts while the enemy is frozen; after the thaw it is not read
    // until the next freeze sets it anew.
    const bool frozen = state == kEnemyFrozen || state == kEnemyFrozenFalling || iceCounted != 0;
    visit(KeyField{"enemy.iceX", frozen ? KeyUse::kExact : KeyUse::kUnread, 1}, iceX);
    visit(KeyField{"enemy.iceY", frozen ? KeyUse::kExact : KeyUse::kUnread, 1}, iceY);
    // A gunner's frames walked; while it fires, its flash, drawn and set anew every frame (the
    // last firing frame leaves the same value every time). For every other kind the sheet offset
    // of its animation, which follows its kind and state.
    const KeyUse paramUse = behaviour != kGunner ? KeyUse::kFollows : state == kEnemyFiring ? KeyUse::kUnread : KeyUse::kExact;
    visit(KeyField{"enemy.param", paramUse, 1}, param);
    // Set when the enemy is spawned and never changed after.
    visit(KeyField{"enemy.sheet", KeyUse::kFixed, 1}, sheet);
    visit(KeyField{"enemy.speed", KeyUse::kFixed, 1}, speed);
    visit(KeyField{"enemy.floating", KeyUse::kFixed, 1}, floating);
    visit(KeyField{"enemy.iceImmune", KeyUse::kFixed, 1}, iceImmune);
    // A live enemy in the list is active until its update removes it.
    visit(KeyField{"enemy.active", KeyUse::kFollows, 1}, active);
    // Pixel, cell, box and the place before the push follow the hundredths at every move.
    visit(KeyField{"enemy.x", KeyUse::kFollows, 1}, x);
    visit(KeyField{"enemy.y", KeyUse::kFollows, 1}, y);
    visit(KeyField{"enemy.xBeforePush", KeyUse::kUnread, 1}, xBeforePush);
    visit(KeyField{"enemy.yBeforePush", KeyUse::kUnread, 1}, yBeforePush);
    visit(KeyField{"enemy.topRow", KeyUse::kUnread, 1}, topRow);
    visit(KeyField{"enemy.bottomRow", KeyUse::kUnread, 1}, bottomRow);
    visit(KeyField{"enemy.leftCol", KeyUse::kUnread, 1}, leftCol);
    visit(KeyField{"enemy.rightCol", KeyUse::kUnread, 1}, rightCol);
    visit(KeyField{"enemy.col", KeyUse::kUnread, 1}, col);
    visit(KeyField{"enemy.row", KeyUse::kUnread, 1}, row);
    // Speed follows direction and state; the count in the cell map follows the state.
    visit(KeyField{"enemy.dx", KeyUse::kUnread, 1}, dx);
    visit(KeyField{"enemy.dy", KeyUse::kUnread, 1}, dy);
    visit(KeyField{"enemy.iceCounted", KeyUse::kFollows, 1}, iceCounted);
    // This frame's contacts, set again by each update.
    visit(KeyField{"enemy.hit", KeyUse::kFollows, 1}, hit);
    visit(KeyField{"enemy.bumped", KeyUse::kUnread, 1}, bumped);
    visit(KeyField{"enemy.hot", KeyUse::kUnread, 1}, hot);
    // The picture.
    visit(KeyField{"enemy.mirror", KeyUse::kUnread, 1}, mirror);
    visit(KeyField{"enemy.animCounter", KeyUse::kUnread, 1}, animCounter);
    visit(KeyField{"enemy.frame", KeyUse::kUnread, 1}, frame);
    visit(KeyField{"enemy.iceCell", KeyUse::kUnread, 1}, iceCell);
    visit(KeyField{"enemy.graphic", KeyUse::kUnread, 1}, graphic);
}

template <class F, class Visit>
void VisitFloor(F& f, Visit&& visit) {
    auto& [cells, map, number, userFloor, background, musicGroup, itemTotal, itemsTaken, placed, warpExitX, warpExitY,
           switchState, finalPicture] = f;
    (void)cells;   // each cell is visited by VisitCell
    visit(KeyField{"floor.itemsTaken", KeyUse::kExact, 1}, itemsTaken);
    visit(KeyField{"floor.switchState", KeyUse::kExact, 1}, switchState);
    // The floor as it was built.
    visit(KeyField{"floor.map", KeyUse::kFixed, 1}, map);
    visit(KeyField{"floor.number", KeyUse::kFixed, 1}, number);
    visit(KeyField{"floor.userFloor", KeyUse::kFixed, 1}, userFloor);
    visit(KeyField{"floor.background", KeyUse::kFixed, 1}, background);
    visit(KeyField{"floor.musicGroup", KeyUse::kFixed, 1}, musicGroup);
    visit(KeyField{"floor.itemTotal", KeyUse::kFixed, 1}, itemTotal);
    visit(KeyField{"floor.placed", KeyUse::kFixed, 1}, placed);
    visit(KeyField{"floor.warpExitX", KeyUse::kFixed, 1}, warpExitX);
    visit(KeyField{"floor.warpExitY", KeyUse::kFixed, 1}, warpExitY);
    // Changed by the ending only, after the last floor is won.
    visit(KeyField{"floor.finalPicture", KeyUse::kFixed, 1}, finalPicture);
}

template <class P, class Visit>
void VisitEnemyPool(P& pool, Visit&& visit) {
    auto& [records, boxes, list, cellMap, playerX, playerY, playerTop, playerBottom, playerLeft, playerRight, sheets] =
        pool;
    (void)records;   // each enemy in the list is visited by VisitEnemy, in update order
    (void)list;
    visit(KeyField{"enemies.cellMap", KeyUse::kExact, 1}, cellMap);
    // Written from each enemy's place and the player's at every update.
    visit(KeyField{"enemies.boxes", KeyUse::kUnread, 1}, boxes);
    visit(KeyField{"enemies.playerX", KeyUse::kUnread, 1}, playerX);
    visit(KeyField{"enemies.playerY", KeyUse::kUnread, 1}, playerY);
    visit(KeyField{"enemies.playerTop", KeyUse::kUnread, 1}, playerTop);
    visit(KeyField{"enemies.playerBottom", KeyUse::kUnread, 1}, playerBottom);
    visit(KeyField{"enemies.playerLeft", KeyUse::kUnread, 1}, playerLeft);
    visit(KeyField{"enemies.playerRight", KeyUse::kUnread, 1}, playerRight);
    visit(KeyField{"enemies.sheets", KeyUse::kNotPlay, 1}, sheets);
}

template <class P, class Visit>
void VisitShotPool(P& pool, Visit&& visit) {
    auto& [records, list, sheet] = pool;
    (void)records;   // each shot in the list is visited by VisitShot, in flight order
    (void)list;
    visit(KeyField{"shots.sheet", KeyUse::kNotPlay, 1}, sheet);
}

template <class F, class Visit>
void VisitFlow(F& f, Visit&& visit) {
    auto& [introCounter, floorOver, overCounter, retryRow, retryConfirm, retryEntries, headline, paused, pauseLatch,
           pauseInput, pauseBlink] = f;
    visit(KeyField{"flow.floorOver", KeyUse::kExact, 1}, floorOver);
    // The intro is over before the search starts, and the search stops when the floor is over.
    visit(KeyField{"flow.introCounter", KeyUse::kFixed, 1}, introCounter);
    visit(KeyField{"flow.overCounter", KeyUse::kFixed, 1}, overCounter);
    visit(KeyField{"flow.retryRow", KeyUse::kFixed, 1}, retryRow);
    visit(KeyField{"flow.retryConfirm", KeyUse::kFixed, 1}, retryConfirm);
    visit(KeyField{"flow.retryEntries", KeyUse::kFixed, 1}, retryEntries);
    visit(KeyField{"flow.headline", KeyUse::kFixed, 1}, headline);
    // The search never presses pause.
    visit(KeyField{"flow.paused", KeyUse::kFixed, 1}, paused);
    visit(KeyField{"flow.pauseLatch", KeyUse::kFixed, 1}, pauseLatch);
    visit(KeyField{"flow.pauseInput", KeyUse::kFixed, 1}, pauseInput);
    visit(KeyField{"flow.pauseBlink", KeyUse::kUnread, 1}, pauseBlink);
}

template <class I, class Visit>
void VisitInput(I& in, Visit&& visit) {
    auto& [actionMask, rawPadBits, horizontal, vertical, diagonal, action, keyAssignmentLatch] = in;
    // Folded anew from the pad every frame.
    visit(KeyField{"input.rawPadBits", KeyUse::kUnread, 1}, rawPadBits);
    visit(KeyField{"input.horizontal", KeyUse::kUnread, 1}, horizontal);
    visit(KeyField{"input.vertical", KeyUse::kUnread, 1}, vertical);
    visit(KeyField{"input.diagonal", KeyUse::kUnread, 1}, diagonal);
    visit(KeyField{"input.action", KeyUse::kUnread, 1}, action);
    // The key bindings, and their latch in the settings screen.
    visit(KeyField{"input.actionMask", KeyUse::kFixed, 1}, actionMask);
    visit(KeyField{"input.keyAssignmentLatch", KeyUse::kNotPlay, 1}, keyAssignmentLatch);
}

// Every part of the game: the parts play reads are visited field by field (`part` is called with
// the part's name and the part), the others are named as not read by play.
template <class G, class Part, class Visit>
void VisitGame(G& g, Part&& part, Visit&& visit) {
    auto& [frame, random, input, settings, sound, fonts, frameRate, cursors, floor, chips, player, caughtPlayer, shots,
           enemies, effects, flow, play, userFloor, menus, editor, ending] = g;
    part("input", input);
    part("floor", floor);
    part("player", player);
    part("shots", shots);
    part("enemies", enemies);
    part("flow", flow);
    // The scene: the search stops as soon as play ends (a clear, a catch, the ending).
    visit(KeyField{"frame", KeyUse::kFixed, 1}, frame);
    // Play draws no random numbers.
    visit(KeyField{"random", KeyUse::kFixed, 1}, random);
    // The body hopping away after a catch: the floor is over by then.
    visit(KeyField{"caughtPlayer", KeyUse::kFixed, 1}, caughtPlayer);
    // Sparkles and puffs: pictures only.
    visit(KeyField{"effects", KeyUse::kNotPlay, 1}, effects);
    visit(KeyField{"settings", KeyUse::kNotPlay, 1}, settings);
    visit(KeyField{"sound", KeyUse::kNotPlay, 1}, sound);
    visit(KeyField{"fonts", KeyUse::kNotPlay, 1}, fonts);
    visit(KeyField{"frameRate", KeyUse::kNotPlay, 1}, frameRate);
    visit(KeyField{"cursors", KeyUse::kNotPlay, 1}, cursors);
    visit(KeyField{"chips", KeyUse::kNotPlay, 1}, chips);
    visit(KeyField{"play", KeyUse::kNotPlay, 1}, play);
    visit(KeyField{"userFloor", KeyUse::kNotPlay, 1}, userFloor);
    visit(KeyField{"menus", KeyUse::kNotPlay, 1}, menus);
    visit(KeyField{"editor", KeyUse::kNotPlay, 1}, editor);
    visit(KeyField{"ending", KeyUse::kNotPlay, 1}, ending);
}

}  // namespace state_key
