// Every built-in floor that has a replay beside it is cleared by that replay, and the replay
// shows the events of the floor's featured mechanic (its "; features:" line): a replay that
// clears a floor without its idea means the floor has a shortcut. The solver's own test floors
// (tests/solve/floors) are held to the same. Logic only, for speed; a sample of floors is
// also played through whole frames, drawing included.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "events.h"
#include "floor_files.h"
#include "floors/floor_check.h"
#include "floors/floor_start.h"
#include "floors/floor_table.h"
#include "floors/legend.h"
#include "headless_test.h"

namespace fs = std::filesystem;

namespace {

std::string NameOf(int n) {
    char name[16];
    std::snprintf(name, sizeof name, "%03d", n);
    return name;
}

// Floors built into the program (while the house is being built, those before the first gap)
// that have a replay.
std::vector<int> FloorsWithReplays() {
    std::vector<int> floors;
    for (int n = 0; n < kBuiltInFloorMapCount; ++n)
        if (fs::exists(fs::path(FLOORS_DIR) / (NameOf(n) + ".replay"))) floors.push_back(n);
    return floors;
}

std::vector<std::string> TestFloors() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(fs::path(TEST_DIR) / "../solve/floors"))
        if (e.path().extension() == ".txt") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

Replay ReplayOf(const fs::path& path) {
    Replay replay;
    std::string error;
    EXPECT_TRUE(ReadReplayFile(path.string(), replay, error)) << path << ": " << error;
    return replay;
}

// Plays the replay on the logic alone and gathers the names of the events it shows; from the
// program's start, or (start.floor -1, no map) on a floor just started.
std::set<std::string> PlayAndWatch(Game& game, const Replay& replay, const RunStart& start) {
    static EventWatcher watcher;
    watcher.started = false;
    std::set<std::string> seen;
    std::vector<EventRecord> found;
    auto watch = [&](int, const Game& g) {
        found.clear();
        watcher.Watch(g, found);
        for (const EventRecord& e : found) seen.insert(EventName(e.event));
    };
    if (start.floor < 0 && !start.map) PlayStartedFloorLogic(game, replay, replay.TotalFrames(), watch);
    else PlayFloorLogic(game, replay, replay.TotalFrames(), start, watch);
    return seen;
}

void ExpectFeatures(const std::vector<std::string>& features, const std::set<std::string>& seen) {
    for (const std::string& f : features) {
        EXPECT_NE(EventOfName(f), GameEvent::kCount) << "no event is called " << f;
        EXPECT_TRUE(seen.count(f)) << "the replay never shows " << f;
    }
}

class TestFloorReplay : public HeadlessTest, public ::testing::WithParamInterface<std::string> {};

}  // namespace

// One program start for the whole house: each floor is started as the retry menu starts it.
TEST_F(HeadlessTest, EveryFloorClearsByItsReplayShowingItsIdea) {
    RunStart title;
    title.floor = 0;
    ASSERT_TRUE(RunReplay(game, Replay{}, 0, nullptr, title).started);
    for (int n : FloorsWithReplays()) {
        SCOPED_TRACE("floor " + std::to_string(n));
        const std::string mapText = ReadAll(fs::path(FLOORS_DIR) / (NameOf(n) + ".txt"));
        const std::string replayText = ReadAll(fs::path(FLOORS_DIR) / (NameOf(n) + ".replay"));
        std::array<uint8_t, 315> map{};
        std::string error;
        ASSERT_TRUE(ParseTextMap(mapText, map, error)) << error;
        EXPECT_NE(replayText.find("# map " + MapHashText(map.data())), std::string::npos)
            << "the replay was made for another version of the map";
        const std::vector<std::string> features = Features(mapText);
        EXPECT_FALSE(features.empty()) << "the map names no features";

        StartFloor(game, n, 0);
        const std::set<std::string> seen =
            PlayAndWatch(game, ReplayOf(fs::path(FLOORS_DIR) / (NameOf(n) + ".replay")), RunStart{});
        if (n == kFinalFloor) {
            EXPECT_EQ(game.frame.scene, kSceneEnding);
            EXPECT_TRUE(seen.count("ending"));
        } else {
            EXPECT_STREQ(FloorOutcome(game), "cleared");
            EXPECT_EQ(game.settings.progress.floorCleared[n], 1);
        }
        ExpectFeatures(features, seen);
    }
    FinishRun(game, FrameOutcome::kEndAbrupt);
}

TEST_P(TestFloorReplay, ClearsItsFloorShowingItsIdea) {
    const fs::path dir = fs::path(TEST_DIR) / "../solve/floors";
    const std::string mapText = ReadAll(dir / (GetParam() + ".txt"));
    std::array<uint8_t, 315> map{};
    std::string error;
    ASSERT_TRUE(ParseTextMap(mapText, map, error)) << error;
    RunStart start;
    start.map = map.data();
    const std::set<std::string> seen = PlayAndWatch(game, ReplayOf(dir / (GetParam() + ".replay")), start);
    EXPECT_STREQ(FloorOutcome(game), "cleared");
    ExpectFeatures(Features(mapText), seen);
    FinishRun(game, FrameOutcome::kEndAbrupt);
}

// Whole frames, drawing and all, for the first floor, the mid-game finale and the last floor.
TEST_F(HeadlessTest, SampleFloorsClearOnWholeFrames) {
    for (int n : {0, 49, kFinalFloor}) {
        if (n >= kBuiltInFloorMapCount) continue;
        const fs::path path = fs::path(FLOORS_DIR) / (NameOf(n) + ".replay");
        if (!fs::exists(path)) continue;
        const Replay replay = ReplayOf(path);
        RunStart start;
        start.floor = n;
        const RunResult r = RunReplay(game, replay, replay.TotalFrames(), nullptr, start);
        if (n == kFinalFloor) EXPECT_EQ(game.frame.scene, kSceneEnding);
        else {
            EXPECT_STREQ(FloorOutcome(game), "cleared") << "floor " << n;
            EXPECT_EQ(game.flow.overCounter, 60) << "floor " << n;   // the retry menu is up
        }
        if (r.outcome == FrameOutcome::kContinue) FinishRun(game, FrameOutcome::kEndAbrupt);
    }
}

INSTANTIATE_TEST_SUITE_P(Solver, TestFloorReplay, ::testing::ValuesIn(TestFloors()),
                         [](const auto& info) { return info.param; });
