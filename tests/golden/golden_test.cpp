// Golden pictures: a few frames as the player sees them, compared pixel for pixel with the PNGs
// beside this file. After a change that is meant to alter them, rewrite them with
//   HOROTAMU_UPDATE_GOLDEN=1 build/test_golden
// and look at every picture that changed before committing it.
#include <fstream>
#include <sstream>

#include "floors/legend.h"
#include "golden.h"
#include "headless_test.h"

namespace fs = std::filesystem;

namespace {

struct Golden {
    const char* name;
    const char* map;       // a map file beside this test, or nullptr for built-in floor 0
    const char* replay;    // from the floor's start
    int frame;             // the frame whose picture is compared
};

const Golden kGoldens[] = {
    {"floor1_intro", nullptr, "", 80},
    {"floor1_play", nullptr, "136 -\n12 R\n30 R+B2\n", 175},
    {"retry_menu", nullptr, "136 -\n1 B4\n", 200},
    {"retry_clear", "clear_map.txt", "136 -\n60 R\n120 -\n", 300},
    {"pause", nullptr, "136 -\n20 R\n1 B3\n", 158},
    {"enemies", "enemies_map.txt", "136 -\n1 R+B1\n20 -\n1 B1\n3 -\n1 B1\n3 -\n1 U+B1\n", 167},
};

class GoldenTest : public HeadlessTest, public ::testing::WithParamInterface<Golden> {};

}  // namespace

TEST_P(GoldenTest, MatchesItsPicture) {
    const Golden& g = GetParam();
    Replay replay;
    std::string error;
    ASSERT_TRUE(ParseReplay(g.replay, replay, error)) << error;
    std::array<uint8_t, 315> map{};
    RunStart start;
    start.floor = 0;
    if (g.map) {
        std::ifstream in(fs::path(GOLDEN_DIR) / g.map);
        std::stringstream text;
        text << in.rdbuf();
        ASSERT_TRUE(ParseTextMap(text.str(), map, error)) << error;
        start.map = map.data();
    }
    bool reached = false;
    const RunResult r = RunReplay(game, replay, g.frame + 1, [&](int frame, const Game& state) {
        if (frame == g.frame) {
            reached = true;
            ExpectGolden(state, GOLDEN_DIR, g.name);
        }
    }, start);
    EXPECT_TRUE(reached);
    if (r.outcome == FrameOutcome::kContinue) FinishRun(game, FrameOutcome::kEndAbrupt);
}

INSTANTIATE_TEST_SUITE_P(Frames, GoldenTest, ::testing::ValuesIn(kGoldens),
                         [](const auto& info) { return std::string(info.param.name); });
