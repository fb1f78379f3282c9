// How many of the game's fixed 60 Hz frames each animation frame of the browser runs. The
// browser calls the page once per picture its display shows (60, 120, 144 times a second, or
// slower on a busy machine); the time since the last call is owed to the game, and each 1/60 s
// owed is one frame. Kept apart from the page so that it can be tested on any machine.
#pragma once

namespace kit::web {

struct Pacing {
    static constexpr double kFrameMs = 1000.0 / 60.0;
    // A frame runs once this much less than a whole frame is owed: a 60 Hz display's calls come
    // 16.7 ms apart give or take a millisecond, and waiting for the exact amount would skip a
    // frame on one call and run two on the next.
    static constexpr double kSlackMs = 2.0;
    // After a stall (a hidden tab, a slow machine) at most this many frames run in one call and
    // the rest of the time owed is forgotten: the game slows down rather than racing ahead.
    static constexpr int kMaxFrames = 4;

    double last = -1.0;   // the time of the last call, ms (-1: none yet)
    double owed = 0.0;    // ms owed to the game

    // The frames to run at `now` (ms, from the browser's clock).
    int FramesAt(double now) {
        if (last < 0.0) last = now;
        if (now > last) owed += now - last;   // a clock that goes back owes nothing
        last = now;
        int frames = 0;
        while (owed >= kFrameMs - kSlackMs && frames < kMaxFrames) {
            owed -= kFrameMs;
            ++frames;
        }
        if (frames == kMaxFrames && owed > kFrameMs) owed = 0.0;
        return frames;
    }
};

}  // namespace kit::web
