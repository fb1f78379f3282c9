// Phases 3 to 5: the words. The strip types out letter by letter and fades, the closing story
// fades in over a veil and waits for action 1, then the fanfare, a white flash, the last words
// and back to the loading pass.
#include "ending/ending.h"
#include "ending/ending_steps.h"
#include "frame/game.h"
#include "storage/storage.h"

namespace {

constexpr int kTypedCells = 16;   // strip cells 1..16 type the line; 17..21 fade it
constexpr int kFadeSteps = 32;    // of the closing story
constexpr int kWaitFrame = 400;   // phase 4 waits here for action 1
constexpr int kVeil = 0, kStory = 1, kLastWords = 2;   // the three centred pictures

}  // namespace

void UpdateMessageStrip(Game& g, int t, int& next) {
    EndingRun& e = g.ending.run;
    if (t == 10) StartMusic(g, kMusicEnding);
    if (t == 15) {
        e.lineIndex += 1;
        e.stripGraphic = g.ending.pictures.strip[e.lineIndex];
        if (e.lineIndex < kTypedCells) next = 12;   // the next letter three frames on
    }
    if (t == 150) {
        e.lineIndex = (e.lineIndex + 1) % kStripCells;
        e.stripGraphic = g.ending.pictures.strip[e.lineIndex];
        if (e.lineIndex != 0) {
            next = 147;
        } else {
            e.phase = 4;
            next = 0;
        }
    }
}

void UpdateFinalMessage(Game& g, int t, int& next) {
    EndingRun& e = g.ending.run;
    if (t == 10) {
        e.centredOpacity[kVeil] += 4;
        e.centredOpacity[kStory] += 8;
        e.lineIndex = (e.lineIndex + 1) % kFadeSteps;   // the strip is done: its index counts the fade
        if (e.lineIndex != 0) {
            next = 7;
        } else {
            e.centredOpacity[kVeil] = 128;
            e.centredOpacity[kStory] = 255;
        }
    }
    if (t == kWaitFrame) {
        if (g.input.action[0]) {
            StartMusic(g, kMusicFanfare);
            RequestEffect(g, kSoundSparkAway);
            e.phase = 5;
            next = 0;
        } else {
            next = kWaitFrame - 1;
        }
    }
}

void UpdateClosing(Game& g, int t, int& next) {
    EndingRun& e = g.ending.run;
    if (t == 3) {
        e.whiteOpacity += 16;
        if (e.whiteOpacity <= 255) {
            next = 0;
        } else {
            e.whiteOpacity = 255;
            e.centredOpacity[kVeil] = 255;
            e.centredOpacity[kStory] = 0;
            e.centredOpacity[kLastWords] = 255;
        }
    }
    if (t == 10) {
        e.whiteOpacity -= 16;
        if (e.whiteOpacity >= 0) next = 7;
        else e.whiteOpacity = 0;
    }
    if (t == 240) {
        e.centredOpacity[kLastWords] -= 16;
        if (e.centredOpacity[kLastWords] >= 0) next = 237;
        else e.centredOpacity[kLastWords] = 0;
    }
    if (t == 300) {
        // A user floor holding a final object has no built-in floor to record.
        if (!g.floor.userFloor) MarkFloorCleared(g, g.floor.number);
        RequestScene(g, kSceneLoading);
    }
}
