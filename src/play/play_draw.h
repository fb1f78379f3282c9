// The play screen: its graphics, the status line along the top, and the drawing of the intro
// and of play, back to front.
#pragma once
#include <cstdint>

#include "frame/draw_item.h"

struct Game;

constexpr int kStatusItems = 13;

struct PlayGraphics {
    DrawItem status[kStatusItems];   // label, floor digits, items taken / total, reset key
    int32_t statusLabel[3] = {};     // built-in floor, floor 100, user floor
    int32_t resetLabel = 0;
    int32_t finalPicture[2] = {};    // behind floor 100
    int32_t player[32] = {};         // char_001
    int32_t pauseSign = 0;
    DrawItem retryBackdrop, retryCursor, retryThree, retryTwo, retryHeadline;
    DrawItem retryPanel;                 // behind the words, over the dimmed floor
    int32_t retryHeadlines[2] = {};
    int32_t retryPanels[2] = {};         // three entries, two entries
};

int LoadPlayGraphics(Game& g);
int LoadPlayerGraphics(Game& g);
int LoadPauseGraphics(Game& g);
int LoadRetryGraphics(Game& g);

void LayOutStatusLine(Game& g);
void UpdateItemDigits(Game& g);
// The key label of the reset action's button, as the configuration screen shows it, at the end
// of the status line: a letter at x 310, the wider Shift, Ctrl and Tab labels at x 304.
void SetResetKeyGlyph(Game& g);
// The font_abc_003 cell of a pad button bit: 1..12 for buttons 1..12, 0 for anything else.
int ButtonLabelIndex(int32_t mask);

void DrawFloorCells(const Game& g, bool withBackground);
void DrawIntro(const Game& g);
void DrawPlay(const Game& g);
