// The page's frames: whatever the display's rate, the game runs 60 frames a second, evenly, and
// a stall slows it down instead of making it race.
#include "kit/web/pacing.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using kit::web::Pacing;

// Animation frames of a display at `hz`, each late or early by up to `jitterMs` (a fixed
// pseudo-random sequence), for `seconds`. Counts the game frames run and how many each
// animation frame ran.
struct Display {
    int gameFrames = 0;
    int calls = 0;
    int histogram[Pacing::kMaxFrames + 1] = {};
};

Display Play(double hz, double jitterMs, double seconds) {
    Pacing pacing;
    Display d;
    uint32_t seed = 12345;
    const double interval = 1000.0 / hz;
    const int calls = static_cast<int>(seconds * hz);
    for (int i = 0; i <= calls; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double jitter = jitterMs * ((seed >> 8) / double(1u << 24) * 2.0 - 1.0);
        const int frames = pacing.FramesAt(1000.0 + i * interval + jitter);
        d.gameFrames += frames;
        ++d.histogram[frames];
        ++d.calls;
    }
    return d;
}

TEST(WebPacing, EveryDisplayRatePlaysSixtyFramesASecond) {
    struct Case {
        double hz, jitterMs;
        int mostPerCall;   // the most game frames one animation frame may run
    };
    const Case cases[] = {
        {60.0, 0.0, 1}, {60.0, 1.0, 1}, {59.94, 0.5, 2}, {75.0, 1.0, 1}, {120.0, 0.5, 1},
        {144.0, 0.5, 1}, {165.0, 0.3, 1}, {30.0, 1.0, 3}, {50.0, 1.0, 2},
    };
    for (const Case& c : cases) {
        const Display d = Play(c.hz, c.jitterMs, 20.0);
        EXPECT_NEAR(d.gameFrames, 1200, 2) << c.hz << " Hz";
        for (int n = c.mostPerCall + 1; n <= Pacing::kMaxFrames; ++n)
            EXPECT_EQ(d.histogram[n], 0) << c.hz << " Hz: calls that ran " << n << " frames";
    }
}

TEST(WebPacing, ASixtyHertzDisplayRunsOneFrameOnEveryCall) {
    // The jitter of a real 60 Hz display must neither skip a frame nor run two.
    const Display d = Play(60.0, 1.5, 10.0);
    EXPECT_EQ(d.histogram[1], d.calls - 1);   // the first call only starts the clock
    EXPECT_EQ(d.histogram[0], 1);
}

TEST(WebPacing, AStallSlowsTheGameDownInsteadOfRacing) {
    Pacing pacing;
    int frames = 0;
    for (int i = 0; i <= 60; ++i) frames += pacing.FramesAt(i * Pacing::kFrameMs);
    EXPECT_EQ(frames, 60);
    // The tab was hidden for five seconds: one call runs at most the cap, then it is 60 Hz again.
    const double back = 60 * Pacing::kFrameMs + 5000.0;
    EXPECT_EQ(pacing.FramesAt(back), Pacing::kMaxFrames);
    int after = 0;
    for (int i = 1; i <= 60; ++i) after += pacing.FramesAt(back + i * Pacing::kFrameMs);
    EXPECT_EQ(after, 60);
}

TEST(WebPacing, AClockGoingBackRunsNothingAndStallsNothing) {
    Pacing pacing;
    pacing.FramesAt(1000.0);
    EXPECT_EQ(pacing.FramesAt(900.0), 0);
    // It goes on from the new time, neither owing nor owed the hundred milliseconds.
    EXPECT_EQ(pacing.FramesAt(900.0 + Pacing::kFrameMs), 1);
}

}  // namespace
