// The ending (scene 90): after the final object of floor 100 is shot, the house is freed.
#pragma once
#include <cstdint>

struct Game;

struct EndingState {
    int32_t unused = 0;
};

int LoadEnding(Game& g);
void UpdateEnding(Game& g);
void DrawEnding(const Game& g);
