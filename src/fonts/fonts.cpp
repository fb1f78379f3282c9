/*
 * Loads the bitmap fonts and the FPS label once, picks digit cells for numbers, and measures the
 * frame rate over windows of 60 frames. FrameRateMeter opens a window when the count is 0 and
 * closes it when the count reaches 60. PacingWait reads the same frames and windowStart to space
 * frames 1000/60 ms apart.
 */
#include "fonts/fonts.h"

#include "frame/game.h"
#include "kit/kit.h"

namespace {

constexpr int32_t kPowersOfTen[7] = {1, 10, 100, 1000, 10000, 100000, 1000000};
constexpr int kLabelX = 270, kTensX = 302, kOnesX = 310, kFigureY = 230;

}  // namespace

int LoadFonts(Game& g) {
    ResetMenuCursors(g);
    // Menu cursors are reset on every pass; the fonts load only on the first.
    if (g.frame.graphicsLoaded) return 0;
    Fonts& f = g.fonts;
    if (kit::LoadCells("game_files/graph/menu/font_num_001.png", kNumberCells, 11, 1, 8, 8, f.numberBright) != 0 ||
        kit::LoadCells("game_files/graph/menu/font_num_002.png", kNumberCells, 11, 1, 8, 8, f.numberDim) != 0 ||
        kit::LoadCells("game_files/graph/menu/font_abc_001.png", kNameCells, 16, 4, 8, 8, f.nameBright) != 0 ||
        kit::LoadCells("game_files/graph/menu/font_abc_002.png", kNameCells, 16, 4, 8, 8, f.nameDim) != 0)
        return -1;
    return 0;
}

int DigitGlyph(int k, int n) {
    if (k < 0 || k > 6 || n < 0) return kBlankDigit;
    // For n = 305, k = 1 gives 0 and k = 3 gives blank; n = 0 shows 0 only in the ones place.
    if (n > kPowersOfTen[k] - 1) return (n / kPowersOfTen[k]) % 10;
    return k == 0 ? 0 : kBlankDigit;
}

int LoadFrameRate(Game& g) {
    FrameRate& f = g.frameRate;
    f.frames = 0;
    if (g.frame.graphicsLoaded) return 0;
    f.tens = g.fonts.numberBright[0];
    f.ones = g.fonts.numberBright[0];
    f.label = kit::LoadImage("game_files/graph/menu/mes_fps.png");
    return f.label == -1 ? -1 : 0;
}

void FrameRateMeter(Game& g, int32_t now) {
    FrameRate& f = g.frameRate;
    if (f.frames == 0) f.windowStart = now;
    if (f.frames == 60) {
        const int32_t elapsed = now - f.windowStart;
        f.frames = 0;
        f.windowStart = now;
        // Sixty frames in 1000 ms give 60; the figure is held to 0..99 to fit two digit cells.
        f.lastRate = 1000.0f / (static_cast<float>(elapsed) / 60.0f);
        // A window of no measurable time is as fast as can be shown.
        int r = elapsed <= 0 ? 99 : static_cast<int>(f.lastRate);
        if (r < 0) r = 0;
        if (r > 99) r = 99;
        f.ones = g.fonts.numberBright[r % 10];
        f.tens = g.fonts.numberBright[r / 10];
    }
    ++f.frames;
}

void DrawFrameRate(const Game& g) {
    const FrameRate& f = g.frameRate;
    if (f.hidden != 0) return;
    kit::Draw(kLabelX, kFigureY, f.label);
    kit::Draw(kOnesX, kFigureY, f.ones);
    kit::Draw(kTensX, kFigureY, f.tens);
}

// With frames 30, windowStart 1000 and now 1480, the wait is 500 + 1000 − 1480 = 20 ms.
int PacingWait(const FrameRate& f, int32_t now) { return f.frames * 1000 / 60 + f.windowStart - now; }
