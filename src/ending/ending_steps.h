// The ending's phases, one update each. t is the phase timer read at the start of the frame;
// `next` is what the timer becomes (plus 1) at the end of the frame: a step that restarts or
// rewinds the timer replaces it.
#pragma once
#include "sound/sound.h"

struct Game;

// Sounds of the ending, by what they mark.
constexpr int kSoundEndingSparkle = kSfxFreeze;     // cell changes, sparkles, house changes
constexpr int kSoundEndingIce = kSfxEndingIce;      // the final floor freezes over
constexpr int kSoundSparkAway = kSfxWarpOut;        // the spark leaves; the closing
constexpr int kSoundSparkBack = kSfxChill;          // the spark comes back
constexpr int kSoundArrival = kSfxWarp;             // the character appears
constexpr int kSoundHouseBurst = kSfxEndingOpen;    // the house bursts
constexpr int kMusicEnding = 8;                     // looped from the message strip on

void UpdateFinalFloor(Game& g, int t, int& next);     // phase 0
void UpdateHouseArrival(Game& g, int t, int& next);   // phase 1
void UpdateHouseBurst(Game& g, int t, int& next);     // phase 2
void UpdateMessageStrip(Game& g, int t, int& next);   // phase 3
void UpdateFinalMessage(Game& g, int t, int& next);   // phase 4
void UpdateClosing(Game& g, int t, int& next);        // phase 5

// Two sparkles over the house, each at a random point of it (y drawn before x).
void SpawnSparklePair(Game& g);
