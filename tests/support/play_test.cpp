/*
 * Drives a floor frame by frame. Start begins the floor through RunReplay with a RunStart, checks
 * for the intro scene, then plays the intro and one idle frame. Play and PlayUntil parse a single
 * replay step and feed its input to RunFrame on every frame.
 */
#include "play_test.h"

#include <array>

#include "floors/legend.h"

void PlayTest::TearDown() {
    HeadlessTest::TearDown();
}

void PlayTest::Start(const RunStart& start) {
    const RunResult r = RunReplay(game, Replay{}, 0, nullptr, start);
    ASSERT_TRUE(r.started);
    ASSERT_EQ(game.frame.scene, kSceneIntro);
    Play("-", kIntroFrames);
    ASSERT_EQ(game.frame.scene, kScenePlay);
    Play("-", 1);   // buttons held from the menu count only once released: release them
}

void PlayTest::StartMap(const std::string& map) {
    // Static so the codes outlive this call, since start.map only points into them.
    static std::array<uint8_t, 315> codes;
    std::string error;
    ASSERT_TRUE(ParseTextMap(map, codes, error)) << error;
    RunStart start;
    start.map = codes.data();
    Start(start);
}

void PlayTest::StartBuiltIn(int floor) {
    RunStart start;
    start.floor = floor;
    Start(start);
}

void PlayTest::Play(const std::string& held, int frames) {
    PlayUntil(held, frames, [](const Game&) { return false; });
}

int PlayTest::PlayUntil(const std::string& held, int limit, const std::function<bool(const Game&)>& done) {
    Replay replay;
    std::string error;
    EXPECT_TRUE(ParseReplay("1 " + held + "\n", replay, error)) << error;
    const FrameInput in = InputOf(replay.steps.empty() ? ReplayStep{} : replay.steps[0]);
    for (int n = 0; n < limit; ++n) {
        // done is checked before each frame, so the value returned is the number of frames run.
        if (done(game)) return n;
        EXPECT_EQ(RunFrame(game, in), FrameOutcome::kContinue);
    }
    return limit;
}
