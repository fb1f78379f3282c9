// The 8 × 8 bitmap fonts (one graphic handle a glyph) and the frame-rate figure.
// Numbers are drawn one cell per decimal digit by whoever shows them, with DigitGlyph.
#pragma once
#include <cstdint>

struct Game;

constexpr int kNumberCells = 11;     // digits 0..9, blank 10
constexpr int kBlankDigit = 10;
constexpr int kNameCells = 64;
constexpr int kNameArrow = 46;       // the menu cursor arrow

struct Fonts {
    int32_t numberBright[kNumberCells] = {};
    int32_t numberDim[kNumberCells] = {};
    int32_t nameBright[kNameCells] = {};
    int32_t nameDim[kNameCells] = {};
};

struct FrameRate {
    int32_t hidden = 0;          // copy of the configuration's flag
    int32_t frames = 0;          // frames counted in the current 60-frame window
    int32_t windowStart = 0;     // clock at the start of the window (ms)
    float lastRate = 0;
    int32_t label = 0;           // "FPS" picture
    int32_t tens = 0, ones = 0;  // bright digit cells
};

// Loader: loads the four fonts on the first pass.
int LoadFonts(Game& g);
// The cell of decimal digit k (0 = ones) of n >= 0: blank when n has no such digit,
// except that 0 shows its ones digit.
int DigitGlyph(int k, int n);

// Loader: restarts the pacing window; on the first pass loads the label and shows 00.
int LoadFrameRate(Game& g);
// Once a frame: counts the frame and, every 60 frames, measures the rate.
void FrameRateMeter(Game& g, int32_t now);
void DrawFrameRate(const Game& g);
// How long the main loop sleeps after a frame so that frame n of the window ends at
// window start + n × 1000 / 60 ms (may be zero or negative: no sleep).
int PacingWait(const FrameRate& f, int32_t now);
