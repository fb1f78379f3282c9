// Two looks at every built-in floor as a player meets it, on the game logic alone:
// - a gate: a player who stands still on the start cell to read the floor (no input at all) is
//   not caught in the first 5 s of play. Play begins when the intro ends: until then nothing
//   moves, so the intro's frames do not count.
// - a figure, not a gate: the hesitation figure of the floor's replay (hesitation.h), the share of
//   2-frame pauses where the player stands, walks or climbs that still clear. Printed per floor
//   and as the median per page of the floor list.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

#include "floor_runs.h"
#include "floors/floor_start.h"
#include "floors/floor_table.h"
#include "headless_test.h"
#include "hesitation.h"
#include "play/flow.h"

namespace fs = std::filesystem;

namespace {

constexpr int kStandStillFrames = 5 * 60;

std::string FileOf(int n) {
    char name[16];
    std::snprintf(name, sizeof name, "%03d", n);
    return name;
}

// "floor 40 (file 039)": the number the game shows, and the file.
std::string FloorName(int n) { return "floor " + std::to_string(n + 1) + " (file " + FileOf(n) + ")"; }

// The game left at the title, so floors can be started one after another as the retry menu does.
void StartAtTitle(Game& game) {
    RunStart title;
    title.floor = 0;
    ASSERT_TRUE(RunReplay(game, Replay{}, 0, nullptr, title).started);
}

// Built-in floor n at its first frame of play, as a copy to play on: false if play did not begin.
bool FirstPlayFrame(Game& game, int n, Game& root) {
    StartFloor(game, n, 0);
    if (!ToFirstPlayFrame(game)) return false;
    root = game;
    SilenceCopy(root);
    return true;
}

}  // namespace

TEST_F(HeadlessTest, NoFloorCatchesAPlayerStandingStillOnTheStartForFiveSeconds) {
    StartAtTitle(game);
    static Game root;
    std::string caught;
    for (int n = 0; n < kBuiltInFloorMapCount; ++n) {
        ASSERT_TRUE(FirstPlayFrame(game, n, root)) << FloorName(n) << " did not begin";
        int frame = 0;
        while (frame < kStandStillFrames && !FloorEnded(root)) {
            PlayFrame(root, 0);
            ++frame;
        }
        if (FloorEnded(root)) {
            char line[96];
            std::snprintf(line, sizeof line, "\n  %s: caught after %.2f s of play", FloorName(n).c_str(), frame / 60.0);
            caught += line;
        }
    }
    FinishRun(game, FrameOutcome::kEndAbrupt);
    EXPECT_TRUE(caught.empty()) << "a player standing still on the start cell is caught within 5 s on:" << caught;
}

// The figure is printed, not held to a bound: a player adapts, and the floors are still being
// tuned. What is checked is that every floor gives one: its replay clears and stands, walks or
// climbs somewhere.
TEST_F(HeadlessTest, HesitationFigureOfEveryFloor) {
    StartAtTitle(game);
    static Game root;
    std::map<int, std::vector<double>> pages;
    std::printf("hesitation: 2-frame pauses that still clear, per floor\n");
    for (int n = 0; n < kBuiltInFloorMapCount; ++n) {
        const fs::path path = fs::path(FLOORS_DIR) / (FileOf(n) + ".replay");
        if (!fs::exists(path)) continue;
        Replay replay;
        std::string error;
        ASSERT_TRUE(ReadReplayFile(path.string(), replay, error)) << path << ": " << error;
        ASSERT_TRUE(FirstPlayFrame(game, n, root)) << FloorName(n) << " did not begin";
        const HesitationFigure figure = Hesitation(root, RunsOf(replay, kIntroFrames));
        EXPECT_GT(figure.tried, 0) << FloorName(n) << ": its replay does not clear, or never stands, walks or climbs";
        if (figure.tried == 0) continue;
        const double share = 100.0 * figure.cleared / figure.tried;
        pages[n / 10 + 1].push_back(share);
        std::printf("  %-22s %2d/%-2d  %3.0f %%\n", FloorName(n).c_str(), figure.cleared, figure.tried, share);
    }
    FinishRun(game, FrameOutcome::kEndAbrupt);
    std::printf("hesitation: median per page of the floor list\n");
    for (auto& [page, shares] : pages) {
        std::sort(shares.begin(), shares.end());
        const size_t m = shares.size();
        const double median = m % 2 ? shares[m / 2] : (shares[m / 2 - 1] + shares[m / 2]) / 2;
        std::printf("  page %-2d %3.0f %%  (%zu floor%s)\n", page, median, m, m == 1 ? "" : "s");
        RecordProperty("hesitation_page_" + std::to_string(page), static_cast<int>(median + 0.5));
    }
}
