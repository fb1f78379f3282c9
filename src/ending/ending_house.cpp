// Phases 1 and 2: the house. A spark rises from the house and flies off, comes back down to the
// left and the character appears where it lands; then the house changes through its eight
// pictures and bursts into debris in a white flash.
#include "effects/effects.h"
#include "ending/ending.h"
#include "ending/ending_steps.h"
#include "frame/game.h"

namespace {

constexpr int kSparkStart = 201;     // the spark leaves the house
constexpr int kSparkRiseEnd = 300;
constexpr int kSparkReturn = 350;    // it comes back from the upper right
constexpr int kArrival = 392;        // the character appears
constexpr int kSparkLandingY = 216;
constexpr int kHouseFrames = 520;    // phase 1's last frame
constexpr int kBurstFrame = 460;     // phase 2: the house bursts
constexpr int kBurstEnd = 640;

// The spark rising: three pixels up a frame, one to the right every third frame, until it is
// out of sight.
void RaiseSpark(EndingRun& e, int t) {
    if (e.sparkY <= -20) return;
    if (t % 3 == 0) e.sparkX += 3;
    e.sparkY -= 3;
}

// Every third frame of the spark's flight a puff marks its trail, until the character arrives.
void TrailSpark(Game& g, int t) {
    EndingRun& e = g.ending.run;
    e.sparkCounter = (e.sparkCounter + 1) % 3;
    if (e.sparkCounter == 0 && t < kArrival)
        SpawnEffect(g, e.sparkX, e.sparkY, 0, t < kSparkReturn ? kFxEnding1 : kFxEnding2);
}

void ScatterDebris(Game& g) {
    EndingRun& e = g.ending.run;
    for (int i = 0; i < kDebrisCount; ++i) {
        Debris& d = e.debris[i];
        d.x = 144 + static_cast<int32_t>(RandomBelow(g.random, 32));
        d.y = 160 + static_cast<int32_t>(RandomBelow(g.random, 32));
        d.vx = 1 + static_cast<int32_t>(RandomBelow(g.random, 4));
        if (d.x < 160) d.vx = -d.vx;
        d.vy = -2 - static_cast<int32_t>(RandomBelow(g.random, 4));
        d.base = i < 12 ? 0 : i < 36 ? 4 : 8;
        d.frame = static_cast<int32_t>(RandomBelow(g.random, 3));
        d.graphic = g.ending.pictures.debris[d.base + d.frame];
    }
}

// Pieces fly on until they have left the top, then stay there; they turn every third frame.
void MoveDebris(Game& g, int t) {
    EndingRun& e = g.ending.run;
    for (Debris& d : e.debris) {
        if (d.y <= -16) continue;
        d.x += d.vx;
        d.y += d.vy;
        if (t % 3 == 0) {
            d.frame = (d.frame + 1) % 4;
            d.graphic = g.ending.pictures.debris[d.base + d.frame];
        }
    }
}

void ShowHouse(Game& g, int cell, bool withSound) {
    g.ending.run.house.graphic = g.ending.pictures.house[cell];
    if (withSound) RequestEffect(g, kSoundEndingSparkle);
}

}  // namespace

void SpawnSparklePair(Game& g) {
    const EndingSprite& house = g.ending.run.house;
    for (int k = 0; k < 2; ++k) {
        const int y = house.y + 16 + static_cast<int>(RandomBelow(g.random, 48));
        const int x = house.x + 12 + static_cast<int>(RandomBelow(g.random, 104));
        SpawnEffect(g, x, y, 0, kFxSpark);
    }
}

void UpdateHouseArrival(Game& g, int t, int& next) {
    EndingRun& e = g.ending.run;
    if (t < 100 && e.whiteOpacity > 0) e.whiteOpacity -= 3;
    // The last frame already belongs to phase 2: it runs the spark's rise and the sparkles as
    // t = 40, so that phase 2 goes on from 41.
    bool lastFrame = false;
    if (t == kSparkStart) {
        e.sparkX = 160;
        e.sparkY = 165;
        RequestEffect(g, kSoundSparkAway);
    } else if (t == kSparkReturn) {
        e.sparkX = 210;
        e.sparkY = -8;
        RequestEffect(g, kSoundSparkBack);
    } else if (t == kArrival) {
        e.character.visible = 1;
        SpawnEffect(g, e.character.x + 16, e.character.y + 24, 0, kFxEndingBurst);
        RequestEffect(g, kSoundArrival);
    } else if (t == kHouseFrames) {
        e.phase = 2;
        t = next = 40;
        lastFrame = true;
    }
    if (lastFrame || (t >= kSparkStart && t < kSparkRiseEnd)) RaiseSpark(e, t);
    else if (t > kSparkReturn && t % 3 == 0 && e.sparkY != kSparkLandingY) {
        e.sparkX -= 11;
        e.sparkY += 16;
    }
    if (lastFrame || t >= kSparkStart) TrailSpark(g, t);
    if (t % 5 == 0) {
        SpawnSparklePair(g);
        RequestEffect(g, kSoundEndingSparkle);
    }
}

void UpdateHouseBurst(Game& g, int t, int& next) {
    EndingRun& e = g.ending.run;
    if (t == kBurstEnd) {
        e.phase = 3;
        next = 8;
        return;
    }
    switch (t) {
        case 60:
            ShowHouse(g, 1, true);
            e.glowY = 176;
            break;
        case 66: ShowHouse(g, 2, false); break;
        case 160: ShowHouse(g, 3, true); break;
        case 166: ShowHouse(g, 4, false); break;
        case 260: ShowHouse(g, 5, true); break;
        case 266: ShowHouse(g, 6, false); break;
        case 360: ShowHouse(g, 7, true); break;
        default: break;
    }
    if (t == kBurstFrame) {
        e.glowScale = 1.0;
        e.house.visible = 0;
        e.whiteOpacity = 255;
        e.glowOpacity = 240;
        RequestEffect(g, kSoundHouseBurst);
        ScatterDebris(g);
    }
    if (t > 60 && t % 6 == 0) {
        e.glowOpacity += 1;
        e.glowScale += 0.01;
    }
    if (t > 360 && t % 3 == 0 && e.glowOpacity < 128) {
        e.glowOpacity += 1;
        e.glowScale += 0.02;
    }
    if (t < 520 && e.whiteOpacity > 0) e.whiteOpacity -= 5;
    if (t > kBurstFrame && e.glowOpacity > 0) {
        e.glowOpacity -= 20;
        e.glowScale += 0.75;
    }
    if (t < 360 && t % 5 == 0) SpawnSparklePair(g);
    if (t > kBurstFrame) MoveDebris(g, t);
}
