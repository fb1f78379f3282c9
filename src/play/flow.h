// A floor from its intro to what follows it: the intro, pause, and the retry menu 60 frames
// after the floor is over.
#pragma once
#include <cstdint>

struct Game;

constexpr int kIntroFrames = 135;
constexpr int kOverFrames = 60;

struct FlowState {
    int32_t introCounter = 0;
    int32_t floorOver = 0;      // 1 from the frame the floor was cleared or lost
    int32_t overCounter = 0;    // frames since the floor ended, up to 60
    int32_t retryRow = 0;
    int32_t retryConfirm = 0;
    int32_t retryEntries = 0;   // 2 (retry, title) or 3 (next, retry, title)
    int32_t headline = 0;       // 0 cleared, 1 caught or reset
    int32_t paused = 0;
    int32_t pauseLatch = 0;
    int32_t pauseInput = 0;
    int32_t pauseBlink = 0;     // 0..29: the sign shows in the first half
};

void UpdateIntro(Game& g);
void UpdatePause(Game& g);
void UpdateRetry(Game& g);
void ClearPause(Game& g);
// The play scene's update: the movers and the floor rules unless paused, then retry or pause.
void UpdatePlay(Game& g);
