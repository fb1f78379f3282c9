// Every built-in floor that has a replay beside it is cleared by playing that replay through
// the whole game from the floor's start.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "headless_test.h"

namespace fs = std::filesystem;

namespace {

std::vector<int> FloorsWithReplays() {
    std::vector<int> floors;
    for (int n = 0; n <= 100; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "%03d.replay", n);
        if (fs::exists(fs::path(FLOORS_DIR) / name)) floors.push_back(n);
    }
    return floors;
}

class FloorReplay : public HeadlessTest, public ::testing::WithParamInterface<int> {};

}  // namespace

TEST_P(FloorReplay, ClearsItsFloor) {
    char name[16];
    std::snprintf(name, sizeof name, "%03d.replay", GetParam());
    std::ifstream in(fs::path(FLOORS_DIR) / name);
    std::stringstream text;
    text << in.rdbuf();
    Replay replay;
    std::string error;
    ASSERT_TRUE(ParseReplay(text.str(), replay, error)) << error;
    RunStart start;
    start.floor = GetParam();
    const RunResult r = RunReplay(game, replay, replay.TotalFrames(), nullptr, start);
    EXPECT_STREQ(FloorOutcome(game), "cleared");
    EXPECT_EQ(game.flow.overCounter, 60);   // the retry menu is up
    EXPECT_EQ(game.settings.progress.floorCleared[GetParam()], 1);
    if (r.outcome == FrameOutcome::kContinue) FinishRun(game, FrameOutcome::kEndAbrupt);
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, FloorReplay, ::testing::ValuesIn(FloorsWithReplays()),
                         [](const auto& info) { return "Floor" + std::to_string(info.param); });
