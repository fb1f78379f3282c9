// The player character: walks, jumps, climbs and shoots, in whole pixels and hundredths.
#pragma once
#include <cstdint>

#include "floors/cells.h"

struct Game;

constexpr int kWalkSpeed = 125;       // hundredths of a pixel per frame, walking and climbing
constexpr int kPlayerHalfWidth = 4;
constexpr int kPlayerUp = 6;
constexpr int kPlayerDown = 7;
constexpr int kJustLanded = -55;      // anim marker of the frame the player landed

enum PlayerState : int32_t {
    kStanding = 0, kWalking = 1, kCrouching = 2, kRising = 3, kBumped = 4, kFalling = 5,
    kShooting = 6, kClimbing = 7, kLadderTop = 8, kWarping = 99, kOutCaught = 900, kOutCleared = 999,
};

// The states are ordered: below kWarping the player is on its feet (or a ladder) and can be
// caught; warping it still takes input; from kOutCaught on the floor is over for it.
constexpr bool CanBeCaught(int state) { return state < kWarping; }
constexpr bool TakesInput(int state) { return state < kOutCaught; }

// How the vertical step of a move treats ladder tops, set by the state step for the move.
enum VerticalMode : int32_t { kVerticalFree = 0, kVerticalRising = 3, kVerticalFalling = 99 };

enum CaughtCode : int32_t { kNotCaught = 0, kCaughtReset = 1, kCaughtStruck = 2, kCaughtBurned = 3 };

struct Player {
    int32_t x = kOffBoard, y = 0;
    int32_t x100 = 0, y100 = 0;
    int32_t vx = 0, vy = 0;
    int32_t state = 0;
    int32_t anim = 0;
    int32_t saved = 0;          // the state before a shot, counted up by 100 a frame
    int32_t frame = 0;          // walking 0..7, climbing 0..1, or the shot's aim
    int32_t mirror = 0;         // 1: facing right
    int32_t graphic = 0;        // char_001 cell shown
    int32_t top = 0, bottom = 0, left = 0, right = 0;
    int32_t oldTop = 0, oldBottom = 0, oldLeft = 0, oldRight = 0;
    int32_t centreCol = 0, centreRow = 0;
    int32_t verticalMode = 0;   // VerticalMode: rising, or falling outside ladders (stops on their tops)
    int32_t dx = 0, dy = 0, shoot = 0, jump = 0, reset = 0;   // this frame's input
    int32_t shootHeld = 0, jumpHeld = 0;
    int32_t caught = 0;         // CaughtCode
};

// The body hopping off the screen after the player was caught.
struct CaughtPlayer {
    int32_t active = 0;
    int32_t x = kOffBoard, y = 0, x100 = 0, y100 = 0;
    int32_t vx = 0, vy = 0;
    int32_t mirror = 0;
    int32_t counter = 0;
    int32_t baseCell = 0;
    int32_t subFrame = 0;
    int32_t graphic = 0;        // char_001 cell
};

void ResetPlayer(Game& g);
void PlacePlayer(Game& g, int col, int row);
void UpdatePlayer(Game& g);
