// The ending (scene 90): after the final object of floor 100 is shot, the house is freed.
//
// A scripted sequence on a per-phase frame timer:
//   0  the frozen final floor: its cells change one by one while the screen whitens;
//   1  the house on the ending background, a spark flying off and back, the character arriving;
//   2  the house changes through its eight pictures and bursts into debris;
//   3  the ending music and the message strip typing out;
//   4  the closing story fades in and waits for action 1;
//   5  the fanfare, a white flash, the last words fade out; the floor is recorded and the game
//      goes back to the loading pass.
// All motion is in whole pixels per frame; opacities are the kit's 0..255 blend values (a value
// outside that range draws as its nearest end).
#pragma once
#include <cstdint>

struct Game;

constexpr int kDebrisCount = 64;
constexpr int kHouseCells = 8;
constexpr int kStripCells = 22;

// A picture the ending places on its own: shown only while visible.
struct EndingSprite {
    int32_t visible = 0;
    int32_t x = 0, y = 0;
    int32_t graphic = 0;
};

// A piece of the burst house, flying up and out.
struct Debris {
    int32_t x = 0, y = 0;
    int32_t vx = 0, vy = 0;
    int32_t frame = 0;     // 0..3 of its four-cell turn
    int32_t graphic = 0;   // 0 until the house bursts: draws nothing
    int32_t base = 0;      // first cell of its row of efe_break_001
};

// The pictures, loaded on the first loading pass and kept for the whole run.
struct EndingPictures {
    int32_t white = 0;                  // flash_001
    int32_t glow = 0;                   // flash_003
    int32_t background = 0;             // bg_end_001
    int32_t house[kHouseCells] = {};    // bg_house: from the plain house to its last light
    int32_t character[3] = {};          // char_002
    int32_t debris[12] = {};            // efe_break_001: three rows of four
    int32_t strip[kStripCells] = {};    // mes_end_001: cell 0 empty
    int32_t centred[3] = {};            // flash_002, mes_end_002, mes_end_003
    int32_t unused = 0;                 // an even count of ints: no padding before the run
};

// The sequence itself, reset by every loading pass.
struct EndingRun {
    int32_t phase = 0;           // 0..5
    int32_t timer = 0;           // frames in the phase; the update stores the value it read plus 1
    int32_t whiteOpacity = 0;    // the white overlay over everything
    int32_t glowY = 0;           // the glow is drawn centred at (160, glowY)
    double glowScale = 1.0;
    int32_t glowOpacity = 0;
    EndingSprite background{1, 0, 0, 0};
    EndingSprite house{1, 96, 144, 0};
    EndingSprite character{0, 40, 192, 0};
    int32_t characterFrame = 0;     // 0..2
    int32_t characterCounter = 0;   // 0..7: the frame advances when it wraps
    int32_t sparkX = 0, sparkY = 0;
    int32_t sparkCounter = 0;       // 0..2: a trail puff when it wraps
    Debris debris[kDebrisCount];
    int32_t stripGraphic = 0;       // the message strip at (96, 60)
    int32_t lineIndex = 0;          // strip cell 0..21; in phase 4 the fade counter
    int32_t centredOpacity[3] = {}; // flash_002, mes_end_002, mes_end_003 at (160, 120)
    int32_t unused = 0;             // an even count of ints after the scale: no padding
};

struct EndingState {
    EndingPictures pictures;
    EndingRun run;
};
// No padding bytes, so that two games compare equal byte for byte.
static_assert(sizeof(EndingPictures) % 8 == 0 && sizeof(EndingRun) == 24 + 4 * 472 &&
              sizeof(EndingState) == sizeof(EndingPictures) + sizeof(EndingRun));

// Loader: resets the sequence; loads the pictures on the first pass (-1 at the first failure).
int LoadEnding(Game& g);
// Scene 90's update, after the frame's input has been read.
void UpdateEnding(Game& g);
// Scene 90's drawing: the final floor in phase 0, the house scene after it.
void DrawEnding(const Game& g);
