/*
 * Applies each cell kind's rule to the contacts recorded on it during the frame, and turns the
 * player's caught value into the end of the floor. UpdateFloorCells calls React for every cell and
 * then clears the struck, stoodOn and overlapped flags, so each pass sees only that frame's
 * contacts. Switches and doors of the same number share one entry of switchState, and the goal
 * door reads the item counts that the item cells raise. In UpdatePlay, HandleCaught runs after
 * this pass; it reads the caught value left on the player and moves the hopping copy of a struck
 * or burned player.
 */
#include "play/floor_rules.h"

#include "effects/effects.h"
#include "floors/cells.h"
#include "frame/game.h"
#include "play/flow.h"
#include "play/play_draw.h"
#include "sound/sound.h"

namespace {

void CellEffect(Game& g, const CellRecord& c, int layer, int sheet) { SpawnEffect(g, c.x + 8, c.y + 8, layer, sheet); }

void React(Game& g, CellRecord& c) {
    FloorState& f = g.floor;
    const int32_t* chip = g.chips.chip;
    switch (c.kind) {
        case kKindSpring:
            c.chip = chip[3];
            // A strike starts a cycle of timer 1..5 and then 0, shown as chip 4 for six frames
            // with the sound on the first. A strike during the cycle does not restart it.
            if (c.struck || c.timer != 0) {
                c.timer = (c.timer + 1) % 6;
                c.chip = chip[4];
                if (c.timer == 1) RequestEffect(g, kSfxSpring);
            }
            break;
        case kKindIceToggle:
            if (c.struck) {
                // The timer's sign is the ice state: positive is frozen and blocks bodies,
                // negative is thawed. A timer of 0 stays 0 and always takes the thaw branch.
                c.timer = -c.timer;
                if (c.timer > 0) {
                    c.blocksBody = 1;
                    c.chip = chip[7];
                    RequestEffect(g, kSfxFreeze);
                } else {
                    c.blocksBody = 0;
                    c.chip = chip[6];
                    RequestEffect(g, kSfxThaw);
                }
                CellEffect(g, c, 0, kFxIce);
            }
            break;
        case kKindIceOnce:
            // This freezes only once: timer 1 keeps the cell frozen for good.
            if (c.timer == 0 && c.struck) {
                CellEffect(g, c, 0, kFxIce);
                RequestEffect(g, kSfxFreeze);
                c.timer = 1;
                c.blocksBody = 1;
                c.chip = chip[9];
            }
            break;
        case kKindBreakable:
            if (c.struck) {
                CellEffect(g, c, 0, kFxBreak);
                RequestEffect(g, kSfxBreak);
                c.chip = chip[0];
                // As kKindEmpty the cell no longer reacts to anything.
                c.kind = kKindEmpty;
                c.blocksBody = c.blocksShot = 0;
            }
            break;
        case kKindClockBlock: {
            // Being stood on starts the clock at 44, so the same frame already shows 45, phase 1.
            // The clock counts to 359 and then wraps to 0, which stops it. Timer 45..179 (phases
            // 1..3) blocks, 180..359 (phases 4..7) lets everything through, and the idle timer 0
            // (phase 0, chip 11) blocks again.
            if (c.timer == 0 && c.stoodOn) {
                c.timer = 44;
                RequestEffect(g, kSfxClock);
            }
            if (c.timer > 0) c.timer = (c.timer + 1) % 360;
            const int phase = c.timer / 45;
            c.chip = chip[11 + phase];
            c.blocksBody = c.blocksShot = phase < 4 ? 1 : 0;
            break;
        }
        case kKindGateUp:
        case kKindGateDown:
        case kKindGateLeft:
        case kKindGateRight: {
            // Each gate kind has a pair of chips that starts at 19 plus twice its distance from
            // kKindGateUp. The closed chip comes first and the open chip follows it.
            const int closed = 19 + 2 * (c.kind - kKindGateUp);
            const int open = c.overlapped ? 1 : 0;   // something inside: it lets everything pass
            c.chip = chip[closed + open];
            c.blocksBody = c.blocksShot = 1 - open;
            break;
        }
        case kKindSwitch1:
        case kKindSwitch2:
        case kKindSwitch3: {
            // Switch n and door n share switchState[n]. A strike flips its sign, and a negative
            // value means the door is closed. Each n uses four chips from 27 + 4n, switch pair
            // first: for n 1 the switch has chips 31/32 and the door 33/34. A door that comes
            // earlier in the table than its switch sees a flip one frame later.
            const int n = (c.kind - kKindSwitch1) / 2;
            if (c.struck) {
                f.switchState[n] = -f.switchState[n];
                RequestEffect(g, kSfxSwitch);
            }
            c.chip = chip[27 + 4 * n + (f.switchState[n] < 0 ? 0 : 1)];
            break;
        }
        case kKindDoor1:
        case kKindDoor2:
        case kKindDoor3: {
            const int n = (c.kind - kKindDoor1) / 2;
            const bool closed = f.switchState[n] < 0;
            c.chip = chip[29 + 4 * n + (closed ? 0 : 1)];
            c.blocksBody = c.blocksShot = closed ? 1 : 0;
            break;
        }
        case kKindWarpExit:
            // A strike sets the timer to 11, and the same frame moves it to 12. So chip 42 shows
            // for timer 12..23, then the timer wraps to 0 and the cell shows chip 41.
            if (c.struck) {
                CellEffect(g, c, 1, kFxWarpOut);
                c.timer = 11;
            }
            if (c.timer > 0) c.timer = (c.timer + 1) % 24;
            c.chip = chip[41 + c.timer / 12];
            break;
        case kKindWarpEntrance:
            if (!f.placed[kPlacedWarpExit]) {   // nowhere to go: inert for good
                c.chip = chip[45];
                c.kind = kKindEmpty;
                break;
            }
            if (c.struck) {
                CellEffect(g, c, 1, kFxWarpIn);
                c.timer = 11;
                RequestEffect(g, kSfxWarpIn);
            }
            if (c.timer > 0) c.timer = (c.timer + 1) % 24;
            c.chip = chip[43 + c.timer / 12];
            break;
        case kKindFinalObject:
            // This acts only while the player is neither caught this frame nor already out caught.
            // The cell keeps its kind.
            if (c.struck && g.player.caught == kNotCaught && g.player.state != kOutCaught) {
                c.chip = chip[47];
                RequestEffect(g, kSfxFreeze);
                c.blocksShot = 0;
                CellEffect(g, c, 0, kFxIce);
                StopMusic(g);
                RequestScene(g, kSceneEnding);
            }
            break;
        case kKindGoalDoor:
            // Once every item is taken, the door opens: timer 5 becomes 6 at once and climbs to
            // 18, stepping the goal door chip from cell 1 to cell 3 every 6 frames. A floor with
            // no items opens the door on its first pass.
            if (c.timer == 0 && f.itemsTaken >= f.itemTotal) {
                c.timer = 5;
                RequestEffect(g, kSfxGoalOpen);
            }
            if (c.timer > 0 && c.timer < 18) ++c.timer;
            c.chip = g.chips.goalDoor[c.timer / 6];
            // A strike ends the floor as soon as every item is taken, even before the opening
            // animation is over.
            if (f.itemsTaken >= f.itemTotal && c.struck) {
                StartMusic(g, kMusicFanfare);
                g.flow.floorOver = 1;
                ClearPause(g);
                RequestEffect(g, kSfxWarpOut);
            }
            break;
        case kKindItemCell:
            // The item idles through two chips of 15 frames each. Taking it raises itemsTaken,
            // which the goal door and the status line read.
            c.timer = (c.timer + 1) % 30;
            c.chip = g.chips.item[c.timer / 15];
            if (c.struck) {
                CellEffect(g, c, 1, kFxItem);
                ++f.itemsTaken;
                c.chip = chip[0];
                RequestEffect(g, kSfxItem);
                c.kind = kKindEmpty;
                c.blocksBody = c.blocksShot = 0;
            }
            break;
        default:
            break;
    }
}

}  // namespace

void UpdateFloorCells(Game& g) {
    for (int i = 0; i < kCells; ++i) {   // column by column: the table's own order
        CellRecord& c = g.floor.cells[i];
        React(g, c);
        // This is taken after React, so React sees the value from the cell's previous pass.
        c.frozenEnemy = g.enemies.cellMap[i] != 0 ? 1 : 0;
        c.overlapped = c.stoodOn = c.struck = 0;
    }
    // Refreshes the taken count in the status line after this pass's pickups.
    UpdateItemDigits(g);
}

// p.caught is set during the frame by whatever catches the player, and it is cleared here at the
// end, so it counts only in the frame it is set. A reset request counts only while nothing has
// caught the player. Once the floor is over, both a reset and a caught value are dropped.
void HandleCaught(Game& g) {
    Player& p = g.player;
    CaughtPlayer& cp = g.caughtPlayer;
    bool caughtNow = false;
    if (g.flow.floorOver) {
        p.reset = 0;
    } else if (p.caught == kNotCaught) {
        if (p.reset == 1) {
            p.caught = kCaughtReset;
            SpawnEffect(g, p.x, p.y, 1, kFxReset);
            RequestEffect(g, kSfxWarp);
            caughtNow = true;
        }
    } else {
        caughtNow = true;
    }
    // Nothing happens unless CanBeCaught accepts the player's state. A reset removes the player
    // without a copy. Struck or burned leave a copy where the player stood, using cells from 22
    // when struck and from 26 when burned.
    if (caughtNow && CanBeCaught(p.state)) {
        p.state = kOutCaught;
        p.anim = p.saved = 0;
        if (p.caught == kCaughtStruck || p.caught == kCaughtBurned) {
            cp.active = 1;
            cp.x = p.x;
            cp.y = p.y;
            cp.x100 = p.x100;
            cp.y100 = p.y100;
            cp.mirror = p.mirror;
            cp.counter = 0;
            cp.subFrame = 0;
            cp.vx = cp.vy = 0;
            if (p.caught == kCaughtStruck) {
                cp.baseCell = 22;
                RequestEffect(g, kSfxStruck);
            } else {
                SpawnEffect(g, p.x, p.y, 1, kFxPuff);
                cp.baseCell = 26;
                RequestEffect(g, kSfxBurned);
            }
            cp.graphic = cp.baseCell;
        }
        StopMusic(g);
        g.flow.floorOver = 1;
        ClearPause(g);
    }
    if (cp.active) {
        // Positions are in hundredths of a pixel. From counter 16 the copy rises 3 pixels a frame
        // and slows to a stop at 30. It then falls faster and faster, reaching 3 pixels a frame
        // from 45 on.
        switch (cp.counter) {
            case 16: cp.vy = -300; break;
            case 18: cp.vy = -150; break;
            case 22: cp.vy = -100; break;
            case 26: cp.vy = -50; break;
            case 30: cp.vy = 0; break;
            case 32: cp.vy = 50; break;
            case 36: cp.vy = 100; break;
            case 41: cp.vy = 150; break;
            case 45:
                cp.vy = 300;
                RequestEffect(g, kSfxFall);
                break;
            default: break;
        }
        cp.x100 += cp.vx;
        cp.y100 += cp.vy;
        cp.x = cp.x100 / 100;
        cp.y = cp.y100 / 100;
        // Past y 256 the copy stops moving, but DrawPlay still draws it at its last place.
        if (cp.y > 256) cp.active = 0;
        // From counter 20, every fourth frame steps through the four cells from baseCell.
        if (cp.counter > 16 && cp.counter % 4 == 0) {
            cp.subFrame = (cp.subFrame + 1) % 4;
            cp.graphic = cp.baseCell + cp.subFrame;
        }
        ++cp.counter;
    }
    p.caught = kNotCaught;
}
