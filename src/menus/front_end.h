// The sub-screens of the title, as the title runs and draws them, and small helpers they share.
#pragma once
#include <cstdint>

struct Game;

void UpdateFloorList(Game& g);
void DrawFloorList(const Game& g);
void UpdateUserFloorList(Game& g);
void DrawUserFloorList(const Game& g);
void UpdateConfigScreen(Game& g);
void DrawConfigScreen(const Game& g);

// Pages of the floor list open at the cleared counts of kPageThresholds: the count of thresholds
// reached (0..10).
int LastOpenPage(int clearedCount);

// A name-font glyph's handle; glyphs outside the font (a damaged file) draw nothing.
int32_t NameGlyph(const Game& g, int32_t glyph, bool bright);
