// The frame's logic alone (what the solver, the floor tests and build/run --logic play) and the
// whole frame the player sees (logic, drawing, sounds, pacing) step the game the same way: the
// host's half of a frame changes nothing that play reads.
#include <cstring>
#include <filesystem>

#include "headless_test.h"
#include "input/replay.h"

namespace {

using FrameLogicTest = HeadlessTest;

// A digest of what play is made of: the scene, the floor, the player, the shots, the enemies,
// the floor's flow (pause, retry) and the random state.
uint64_t PlayDigest(const Game& g) {
    uint64_t h = 1469598103934665603ull;
    const auto add = [&h](const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    add(&g.frame.scene, sizeof g.frame.scene);
    add(&g.floor, sizeof g.floor);
    add(&g.player, sizeof g.player);
    add(&g.shots, sizeof g.shots);
    add(&g.enemies, sizeof g.enemies);
    add(&g.flow, sizeof g.flow);
    add(&g.random, sizeof g.random);
    add(&g.input, sizeof g.input);
    return h;
}

TEST_F(FrameLogicTest, WholeFramesAndTheLogicAloneStepTheSameGame) {
    for (const int floor : {0, 23, 57}) {
        char name[16];
        std::snprintf(name, sizeof name, "/%03d.replay", floor);
        Replay replay;
        std::string error;
        ASSERT_TRUE(ReadReplayFile(std::string(FLOORS_DIR) + name, replay, error)) << error;
        RunStart start;
        start.floor = floor;
        std::vector<uint64_t> whole;
        const RunResult r = RunReplay(game, replay, replay.TotalFrames(),
                                      [&](int, const Game& g) { whole.push_back(PlayDigest(g)); }, start);
        ASSERT_TRUE(r.started);
        if (r.outcome == FrameOutcome::kContinue) FinishRun(game, FrameOutcome::kEndAbrupt);
        std::vector<uint64_t> logic;
        PlayFloorLogic(game, replay, replay.TotalFrames(), start,
                       [&](int, const Game& g) { logic.push_back(PlayDigest(g)); });
        FinishRun(game, FrameOutcome::kEndAbrupt);
        ASSERT_GT(logic.size(), 100u) << "floor " << floor;
        ASSERT_LE(logic.size(), whole.size()) << "floor " << floor;
        for (size_t i = 0; i < logic.size(); ++i) ASSERT_EQ(logic[i], whole[i]) << "floor " << floor << " frame " << i;
    }
}

}  // namespace
