/*
 * Runs the player character one frame at a time. UpdatePlayer copies the input while the state
 * takes it and turns fresh presses of shoot and jump into a shot, a crouch or letting go of a
 * ladder. StepState then sets velocity, animation and graphic for the state, and Move carries the
 * body against the grid in hundredths of a pixel. Surroundings settles ladders, falling, landing,
 * hazards and springs from the cells under the new box, and Contacts marks the touched cells and
 * catches the player at the border. The steps share only the Player fields and must run in that
 * order.
 */
#include "play/player.h"

#include <initializer_list>

#include "effects/effects.h"
#include "effects/shots.h"
#include "floors/cells.h"
#include "floors/motion.h"
#include "frame/game.h"
#include "sound/sound.h"

namespace {

// Body-blocking cell, ladder, hazard … of the cell holding a point.
bool Is(const Game& g, int x, int y, int kind) { return KindAt(g, x, y) == kind; }
bool Blocks(const Game& g, int x, int y) { return BlocksBodyAt(g, x, y) != 0; }
bool Frozen(const Game& g, int x, int y) { return FrozenEnemyAt(g, x, y) != 0; }
// Stops feet from above: blocks bodies and is not a gate that lets bodies fall through.
bool Floor(const Game& g, int x, int y) { return StopsFall(g, x, y); }
// Open below: nothing a foot could stand on.
bool OpenBelow(const Game& g, int x, int y) { return !StopsFall(g, x, y); }

// Flags the cell holding the point as struck; a point with no cell record is ignored.
void Strike(Game& g, int x, int y) {
    if (CellRecord* c = CellAt(g, x, y)) c->struck = 1;
}

// Zeroes this frame's input copies, so the later steps of the frame see no movement, shot or jump
// from a state that ignores input.
void ClearCopies(Player& p) { p.dx = p.dy = p.shoot = p.jump = 0; }

// Fires from 4 pixels to the side the player moves toward or, when standing still, faces. Up or
// down input overrides the direction, moves the muzzle 6 above or 7 below the centre and picks aim
// 1 or 2 as the shot frame. The current state is kept in saved so kShooting can return to it.
void Shoot(Game& g, Player& p) {
    int ox, direction;
    if (p.dx < 0 || (p.dx == 0 && p.mirror == 0)) {
        ox = -4;
        direction = kLeft;
        // Moving sideways while shooting also turns the player that way.
        if (p.dx < 0) p.mirror = 0;
    } else {
        ox = 4;
        direction = kRight;
        if (p.dx > 0) p.mirror = 1;
    }
    int oy = 0, aim = 0;
    if (p.dy < 0) {
        oy = -6;
        direction = kUp;
        aim = 1;
    } else if (p.dy > 0) {
        oy = 7;
        direction = kDown;
        aim = 2;
    }
    FireShot(g, direction, p.x + ox, p.y + oy);
    p.frame = aim;
    p.saved = p.state;
    p.state = kShooting;
}

// The state step; false when the state was unknown (the facing and vertical mode are skipped).
bool StepState(Game& g, Player& p) {
    // Each case sets vx and vy in hundredths per frame for Move and picks the char_001 graphic;
    // anim is the per-state counter, reset by whichever step enters the state.
    switch (p.state) {
        case kStanding: {
            DropFractions(p.x100, p.y100);
            p.vx = p.vy = 0;
            if (p.dx != 0) {
                p.vx = kWalkSpeed * p.dx;
                p.state = kWalking;
            }
            // The idle counter picks the graphic: 1 up to frame 1799, then 2, then 3 from 2100 and
            // 4 from 2300. At 2359 it goes back to 2100, so a long wait loops graphic 3 for 199
            // frames and 4 for 60, spawning the sleep effect each time 2300 comes round.
            ++p.anim;
            p.frame = 0;
            p.graphic = p.anim < 1800 ? 1 : p.anim < 2100 ? 2 : p.anim < 2300 ? 3 : 4;
            if (p.anim >= 2359) {
                p.anim = 2100;
            } else if (p.anim == 2300) {   // dozing off
                if (p.mirror == 0) SpawnEffect(g, p.x - 8, p.y - 4, 1, kFxSleepLeft);
                else SpawnEffect(g, p.x + 8, p.y - 4, 1, kFxSleepRight);
            }
            break;
        }
        case kWalking:
            p.vx = kWalkSpeed * p.dx;
            p.vy = 0;
            if (p.dx == 0) p.state = kStanding;
            // A new walking frame every 6 frames, cycling the 8 walking graphics 5..12.
            p.anim = (p.anim + 1) % 6;
            if (p.anim == 0) p.frame = (p.frame + 1) % 8;
            p.graphic = 5 + p.frame;
            break;
        case kCrouching:
            DropFractions(p.x100, p.y100);
            p.vx = p.vy = 0;
            p.dx = p.dy = p.jump = 0;
            // Three frames of crouch with input cleared: anim goes 1, 2, 0, and the rise starts on
            // the third.
            p.anim = (p.anim + 1) % 3;
            if (p.anim == 0) p.state = kRising;
            p.graphic = 13;
            break;
        case kRising:
            p.vx = kWalkSpeed * p.dx;
            // Upward speed by rise frame: anims 0..1 at 300 hundredths, 2..5 at 150, 6..9 at 100,
            // 10..13 at 50 and 14 at 0, then falling from 15. A spring starts anim at -16, giving
            // 18 frames at 300 instead of 2, a much higher jump.
            p.vy = p.anim < 2 ? -300 : p.anim < 6 ? -150 : p.anim < 10 ? -100 : p.anim < 14 ? -50 : 0;
            ++p.anim;
            p.jump = 0;
            if (p.anim >= 15) {
                p.state = kFalling;
                p.anim = 0;
            }
            p.graphic = 14;
            break;
        case kBumped:
            p.vx = p.vy = 0;
            ClearCopies(p);
            // Bumped lasts three frames: the hit sound is requested on the first (anim 1) and the
            // fall starts on the third.
            p.anim = (p.anim + 1) % 3;
            if (p.anim == 1) RequestEffect(g, kSfxHit);
            if (p.anim == 0) p.state = kFalling;
            p.graphic = 15;
            break;
        case kFalling:
            p.vx = kWalkSpeed * p.dx;
            p.vy = FallSpeed(p.anim);
            if (p.anim >= 13) p.vy = AlignFall(g, p.left, p.right, p.bottom, p.y, p.vy);   // at full speed only
            ++p.anim;
            p.jump = 0;
            p.graphic = 14;
            break;
        case kShooting:
            // saved holds the state before the shot plus 100 per frame; once it reaches 600 the
            // remainder is that state. Walking (1), for example, gives 101, 201 … 601, and walking
            // resumes after six frames. Shots start only from states 0..5, so the remainder is
            // always below 100.
            p.saved += 100;
            p.vx = p.vy = 0;
            ClearCopies(p);
            if (p.saved >= 600) p.state = p.saved - 600;
            p.graphic = 16 + p.frame;
            break;
        case kClimbing:
            p.vx = kWalkSpeed * p.dx;
            p.vy = kWalkSpeed * p.dy;
            p.shoot = 0;
            // The climbing graphics 19 and 20 alternate every 6 frames, and only while the player
            // moves.
            if (p.vx != 0 || p.vy != 0) {
                p.anim = (p.anim + 1) % 6;
                if (p.anim == 0) p.frame = (p.frame + 1) % 2;
            }
            p.graphic = 19 + p.frame;
            break;
        case kLadderTop:
            p.vx = 0;
            p.vy = kWalkSpeed * p.dy;
            p.dx = 0;
            p.shoot = 0;
            p.graphic = 21;
            break;
        case kWarping:
            p.vx = p.vy = 0;
            ClearCopies(p);
            p.anim = (p.anim + 1) % 12;
            if (p.anim == 0) {
                // The hundredths shift by the same whole-pixel offset, so the sub-pixel remainder
                // survives the warp.
                p.x100 += 100 * (g.floor.warpExitX - p.x);
                p.y100 += 100 * (g.floor.warpExitY - p.y);
                p.x = g.floor.warpExitX;
                p.y = g.floor.warpExitY;
                p.state = kFalling;
            }
            p.graphic = 14;
            break;
        case kOutCaught:
        case kOutCleared:
            p.y = 8;   // parked inside the top border row, out of reach
            p.y100 = 800;
            p.vx = p.vy = 0;
            ClearCopies(p);
            p.graphic = 0;
            break;
        // An unknown state is put back to standing, and the false return makes UpdatePlayer skip
        // the facing and vertical-mode steps this frame.
        default:
            p.vx = p.vy = 0;
            ClearCopies(p);
            p.state = kStanding;
            return false;
    }
    return true;
}

void SetBox(Player& p) {
    p.top = p.y - kPlayerUp;
    p.bottom = p.y + kPlayerDown;
    p.left = p.x - kPlayerHalfWidth;
    p.right = p.x + kPlayerHalfWidth;
}

void Move(const Game& g, Player& p) {
    // Only a fall outside ladders, marked by UpdatePlayer, uses the mode that stops on ladder
    // tops.
    const int mode = p.verticalMode == kVerticalFalling ? kPushVerticalLadderTops : kPushVertical;
    const GridMove m =
        MoveAgainstGrid(g, mode, {kPlayerHalfWidth, kPlayerUp, kPlayerDown}, p.x, p.y, p.x100, p.y100, p.vx, p.vy);
    p.x = m.x;
    p.y = m.y;
    p.x100 = m.x100;
    p.y100 = m.y100;
    p.oldTop = m.old.top;
    p.oldBottom = m.old.bottom;
    p.oldLeft = m.old.left;
    p.oldRight = m.old.right;
    // Pushed back down while rising: the head hit something.
    if (mode == kPushVertical && p.state == kRising && p.y > m.yBeforePush) p.state = kBumped;
    // A bump during a rising move restarts the bump counter, so the three bump frames run in full.
    if (p.verticalMode == kVerticalRising && p.state == kBumped) p.anim = 0;
    SetBox(p);
    // verticalMode lasts for one move only; UpdatePlayer must set it again each frame before Move.
    p.verticalMode = kVerticalFree;
}

// Puts the body on a whole pixel, dropping any vertical remainder.
void SetY(Player& p, int y) {
    p.y = y;
    p.y100 = 100 * y;
}

// Hazard under one foot: the other foot's cell below decides.
void CheckHazard(Game& g, Player& p, int below) {
    // The other foot decides. With both feet over hazards the right foot decides and catches
    // unless a frozen enemy is there. A foot on other floor saves the player. Over a ladder, only
    // the landing frame catches, and only when the ladder also reaches into the feet's row. Over
    // open space the player is caught unless a frozen enemy is there.
    int decidingX;
    if (Is(g, p.left, below, kKindHazard)) decidingX = p.right;
    else if (Is(g, p.right, below, kKindHazard)) decidingX = p.left;
    else return;
    const bool frozen = Frozen(g, decidingX, below);
    bool caught;
    if (Is(g, decidingX, below, kKindHazard)) caught = !frozen;
    else if (Floor(g, decidingX, below)) caught = false;
    else if (Is(g, decidingX, below, kKindLadder))
        caught = p.anim == kJustLanded && Is(g, decidingX, p.bottom, kKindLadder) && !frozen;
    else caught = !frozen;
    if (caught) p.caught = kCaughtStruck;
}

// Strikes the spring and starts a rise at anim -16, the long spring jump traced in StepState.
void Bounce(Game& g, Player& p, int springX, int below) {
    Strike(g, springX, below);
    p.state = kRising;
    p.anim = -16;
}

void CheckSpring(Game& g, Player& p, int below) {
    const bool leftSpring = Is(g, p.left, below, kKindSpring), rightSpring = Is(g, p.right, below, kKindSpring);
    // Springs under both feet bounce at once and strike both.
    if (leftSpring && rightSpring) {
        Strike(g, p.left, below);
        Strike(g, p.right, below);
        p.state = kRising;
        p.anim = -16;
        return;
    }
    if (!leftSpring && !rightSpring) return;
    // With one spring, the other foot decides as in CheckHazard. Firm non-hazard floor cancels the
    // bounce. A ladder bounces only on the landing frame, with the ladder reaching the feet's row;
    // otherwise the counter is zeroed. Anything else bounces unless a frozen enemy is there.
    const int springX = leftSpring ? p.left : p.right, partnerX = leftSpring ? p.right : p.left;
    if (!Is(g, partnerX, below, kKindHazard) && Floor(g, partnerX, below)) return;   // the other foot stands firm
    const bool frozen = Frozen(g, partnerX, below);
    if (Is(g, partnerX, below, kKindLadder)) {
        if (p.anim == kJustLanded && Is(g, partnerX, p.bottom, kKindLadder) && !frozen) Bounce(g, p, springX, below);
        else p.anim = 0;
    } else if (!frozen) {
        Bounce(g, p, springX, below);
    }
}

// Ladders, leaving the ground, landing, hazards and springs after the move. Grabbing or stepping
// onto a ladder skips the rest.
void Surroundings(Game& g, Player& p, int dy) {
    // below is the pixel row just under the feet. lastPixelRow is true when that row lies in the
    // next cell row, meaning the feet rest on a cell boundary, which landing and stepping off a
    // ladder into standing require.
    const int below = p.bottom + 1;
    const bool lastPixelRow = RowOf(p.bottom) != RowOf(below);
    if (p.state == kClimbing) {
        if (Is(g, p.left, p.top, kKindLadder) || Is(g, p.right, p.top, kKindLadder)) return;
        if (Is(g, p.left, p.bottom, kKindLadder) || Is(g, p.right, p.bottom, kKindLadder)) {
            if (Is(g, p.left, p.y, kKindLadder) || Is(g, p.right, p.y, kKindLadder)) return;
            // Head out of the ladder, feet still on it, and centre above it: snap to the
            // ladder-top pose with y 4 above the start of the feet's 16-pixel band, e.g. bottom 87
            // gives y 76.
            SetY(p, 16 * (p.bottom / 16) - 4);
            p.state = kLadderTop;
            return;
        }
        // Fully off the ladder: fall, unless the feet are already on a cell boundary.
        if (!lastPixelRow) {
            p.state = kFalling;
            p.anim = 0;
        } else {
            p.state = kStanding;
        }
        return;
    }
    if (p.state == kLadderTop) {
        if (dy < 0) {
            // Up from the ladder top stands with y 8 below the start of the head's band, e.g. from
            // y 76 (top 70) to y 72, whose bottom 79 ends that band. Down re-enters the ladder at
            // the start of the feet's band. No input just drops the sub-pixel remainder.
            SetY(p, 16 * (p.top / 16) + 8);
            p.state = kStanding;
        } else if (dy > 0) {
            SetY(p, 16 * (p.bottom / 16));
            p.state = kClimbing;
        } else {
            p.y100 = 100 * p.y;
        }
        return;
    }
    const bool onLadder = Is(g, p.left, p.top, kKindLadder) || Is(g, p.right, p.top, kKindLadder) ||
                          Is(g, p.left, p.bottom, kKindLadder) || Is(g, p.right, p.bottom, kKindLadder);
    // Any vertical input with a ladder at a corner of the box grabs it, even in the air.
    if (onLadder && dy != 0) {   // grab
        p.state = kClimbing;
        p.anim = p.saved = p.frame = 0;
        return;
    }
    const bool ladderLeft = Is(g, p.left, below, kKindLadder), ladderRight = Is(g, p.right, below, kKindLadder);
    // Pressing down with a ladder under one foot and nothing under the other moves the body 3
    // pixels down (y becomes bottom - 4) onto the ladder top.
    if (!onLadder && dy == 1 &&
        ((ladderLeft && OpenBelow(g, p.right, below)) || (ladderRight && OpenBelow(g, p.left, below)))) {
        SetY(p, p.bottom - 4);   // step down onto the ladder's top
        p.state = kLadderTop;
        p.anim = p.saved = p.frame = 0;
        return;
    }
    const bool frozenBelow = Frozen(g, p.left, below) || Frozen(g, p.right, below);
    // Ground is lost only when both feet are over open cells with no ladder or frozen enemy under
    // either.
    if (p.state == kStanding || p.state == kWalking) {
        if (OpenBelow(g, p.left, below) && OpenBelow(g, p.right, below) && !ladderLeft && !ladderRight &&
            !frozenBelow) {
            p.state = kFalling;
            p.anim = 0;
        }
    } else if (p.state == kFalling && lastPixelRow) {
        bool land;
        if (ladderLeft || ladderRight) {
            land = (!Is(g, p.left, p.bottom, kKindLadder) && !Is(g, p.right, p.bottom, kKindLadder)) ||
                   (Blocks(g, p.left, below) && !ladderLeft) || (Blocks(g, p.right, below) && !ladderRight) ||
                   frozenBelow;
        } else {
            land = Floor(g, p.left, below) || Floor(g, p.right, below) || frozenBelow;
        }
        if (land) {
            p.state = kStanding;
            // kJustLanded marks this frame for CheckHazard and CheckSpring and is cleared again at
            // the end of Surroundings.
            p.anim = kJustLanded;
            p.saved = p.frame = 0;
        }
    }
    // Both checks run: a hazard catch only sets caught, which does not stop the spring check.
    if (p.state == kStanding || p.state == kWalking || p.state == kFalling) {
        CheckHazard(g, p, below);
        CheckSpring(g, p, below);
    }
    if (p.anim == kJustLanded) p.anim = 0;
}

void Contacts(Game& g, Player& p) {
    FloorState& f = g.floor;
    // Entering a warp strikes both ends and starts the 12-frame warp. The state test keeps a
    // player still standing in the entrance from restarting it.
    if (Is(g, p.x, p.y, kKindWarpEntrance) && p.state != kWarping) {
        Strike(g, p.x, p.y);
        Strike(g, f.warpExitX, f.warpExitY);
        p.anim = p.saved = p.frame = 0;
        p.state = kWarping;
    }
    // Every cell under a corner of the box is marked overlapped, and while the player is on the
    // ground the cells under both feet are marked stoodOn.
    for (const int cx : {p.left, p.right})
        for (const int cy : {p.top, p.bottom})
            if (CellRecord* c = CellAt(g, cx, cy)) c->overlapped = 1;
    if (p.state == kStanding || p.state == kWalking)
        for (const int cx : {p.left, p.right})
            if (CellRecord* c = CellAt(g, cx, p.bottom + 1)) c->stoodOn = 1;
    // Goal door and item cells are struck from the centre point only.
    if (Is(g, p.x, p.y, kKindGoalDoor) || Is(g, p.x, p.y, kKindItemCell)) Strike(g, p.x, p.y);
    // When the floor is over, the player leaves play once, with the clear effect; a caught player
    // stays caught.
    if (g.flow.floorOver && p.state != kOutCaught && p.state != kOutCleared) {
        p.state = kOutCleared;
        p.anim = p.saved = 0;
        SpawnEffect(g, p.x, p.y, 1, kFxClear);
    }
    p.centreCol = ColumnOf(p.x);
    p.centreRow = RowOf(p.y);
    // The border rows and columns catch; so does anywhere outside the grid (a floor without a
    // start leaves the player far off it).
    if (p.centreCol <= 0 || p.centreCol >= kColumns - 1 || p.centreRow <= 0 || p.centreRow >= kRows - 1)
        p.caught = kCaughtStruck;
}

}  // namespace

void ResetPlayer(Game& g) {
    g.player = Player{};
    g.player.shootHeld = 1;   // a button still held from the menu does not act at once
    g.player.jumpHeld = 1;
    // Clears the caught body as well.
    g.caughtPlayer = CaughtPlayer{};
}

void PlacePlayer(Game& g, int col, int row) {
    Player& p = g.player;
    p.x = RestX(col);
    p.y = RestY(row);
    // The hundredths match the whole pixels, so the first move starts with no remainder.
    p.x100 = 100 * p.x;
    p.y100 = 100 * p.y;
    // A player starting at x 160 or less faces right.
    p.mirror = p.x <= 160 ? 1 : 0;
    p.graphic = 1;
    SetBox(p);
}

void UpdatePlayer(Game& g) {
    Player& p = g.player;
    // Input is copied only while the state takes it. Out of play, the copies keep what the state
    // step last left, which ClearCopies sets to zero.
    if (TakesInput(p.state)) {
        const InputState& in = g.input;
        p.dx = in.horizontal;
        p.dy = in.vertical;
        p.shoot = in.action[0];
        p.jump = in.action[1];
        p.reset = in.action[3];
    }
    // Shoot and jump act on the press only: the held flag blocks repeats until the button is let
    // go.
    if (p.shoot == 0) {
        p.shootHeld = 0;
    } else if (p.shootHeld == 0) {
        p.shootHeld = 1;
        // Shooting from standing restarts the idle counter.
        if (p.state == kStanding) p.anim = 0;
        // No shot while climbing, on a ladder top, bumped, already shooting, warping or out of
        // play.
        if (p.state == kStanding || p.state == kWalking || p.state == kCrouching || p.state == kRising ||
            p.state == kFalling)
            Shoot(g, p);
    }
    if (p.jump == 0) {
        p.jumpHeld = 0;
    } else if (p.jumpHeld == 0) {
        p.jumpHeld = 1;
        if (p.state == kStanding || p.state == kWalking) {
            p.state = kCrouching;
            p.anim = 0;
        } else if (p.state == kClimbing || p.state == kLadderTop) {
            p.state = kFalling;   // let go of the ladder
            p.anim = 0;
        }
    }
    if (StepState(g, p)) {
        if (p.state == kStanding || p.state == kWalking || p.state == kRising || p.state == kFalling ||
            p.state == kClimbing) {
            if (p.dx < 0) p.mirror = 0;
            if (p.dx > 0) p.mirror = 1;
        }
        if (p.state == kRising) p.verticalMode = kVerticalRising;
        // Falling inside a ladder keeps the free mode, so the move passes through ladder tops
        // there.
        if (p.state == kFalling && !Is(g, p.left, p.bottom, kKindLadder) && !Is(g, p.right, p.bottom, kKindLadder))
            p.verticalMode = kVerticalFalling;
    }
    Move(g, p);
    // Surroundings gets dy after the state step, so states that cleared it (crouch, bump, shot,
    // warp) cannot grab a ladder this frame.
    Surroundings(g, p, p.dy);
    Contacts(g, p);
}
