// The solver's post-pass that relaxes a replay, and the two figures of how a replay stands a
// player's small mistakes (a one-frame slip, a 2-frame pause), on the solver's test floors
// (tests/solve/floors) and on small floors made here. Every replay the pass gives is played
// again from a fresh program start, as the floor tests play the house.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "events.h"
#include "floor_files.h"
#include "floor_runs.h"
#include "floors/legend.h"
#include "headless_test.h"
#include "hesitation.h"
#include "input/input.h"
#include "map_builder.h"
#include "play/flow.h"
#include "relax.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> TestFloors() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(fs::path(TEST_DIR) / "floors"))
        if (e.path().extension() == ".txt") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

Replay ParsedReplay(const std::string& text) {
    Replay replay;
    std::string error;
    EXPECT_TRUE(ParseReplay(text, replay, error)) << error;
    return replay;
}

// How a replay played from the floor's start ended, and the events it showed.
struct Played {
    std::string outcome;
    std::set<std::string> events;
};

class RelaxTest : public HeadlessTest {
protected:
    // The floor of a text map, at its first frame of play, in `root`.
    void Start(const std::string& mapText) {
        std::string error;
        ASSERT_TRUE(ParseTextMap(mapText, map, error)) << error;
        RunStart start;
        start.map = map.data();
        ASSERT_TRUE(RunReplay(game, Replay{}, 0, nullptr, start).started);
        ASSERT_TRUE(ToFirstPlayFrame(game));
        *root = game;
        SilenceCopy(*root);
        FinishRun(game, FrameOutcome::kEndAbrupt);
    }

    // The replay from a fresh program start on the floor's logic, as the floor tests play it.
    Played Play(const Replay& replay) {
        static EventWatcher watcher;
        watcher.started = false;
        Played played;
        std::vector<EventRecord> found;
        RunStart start;
        start.map = map.data();
        PlayFloorLogic(game, replay, replay.TotalFrames(), start, [&](int, const Game& g) {
            found.clear();
            watcher.Watch(g, found);
            for (const EventRecord& e : found) played.events.insert(EventName(e.event));
        });
        played.outcome = FloorOutcome(game);
        FinishRun(game, FrameOutcome::kEndAbrupt);
        return played;
    }

    std::array<uint8_t, 315> map{};
    std::unique_ptr<Game> root = std::make_unique<Game>();
};

// The play runs of a replay with change k (the start of run k) moved `shift` frames, every
// other change keeping its frame: a player pressing one frame early or late.
Replay Slipped(const Replay& replay, size_t k, int shift) {
    std::vector<HeldRun> runs = RunsOf(replay, kIntroFrames);
    runs[k - 1].frames += shift;
    runs[k].frames -= shift;
    return ReplayOfRuns(runs, {});
}

// The index of the first run holding `pad` right after a run holding `before`, or 0.
size_t ChangeOf(const Replay& replay, uint32_t before, uint32_t pad) {
    const std::vector<HeldRun> runs = RunsOf(replay, kIntroFrames);
    for (size_t k = 1; k < runs.size(); ++k)
        if (runs[k - 1].pad == before && runs[k].pad == pad) return k;
    return 0;
}

class RelaxTestFloor : public RelaxTest, public ::testing::WithParamInterface<std::string> {};

}  // namespace

// On every test floor the relaxed replay clears with the same events, keeps what follows the
// end of the floor, and loses the floor to no more one-frame slips than the replay found.
TEST_P(RelaxTestFloor, RelaxedReplayClearsWithTheSameEventsAndStandsSlips) {
    const fs::path dir = fs::path(TEST_DIR) / "floors";
    const std::string mapText = ReadAll(dir / (GetParam() + ".txt"));
    Start(mapText);
    const Replay found = ParsedReplay(ReadAll(dir / (GetParam() + ".replay")));
    Replay relaxed = found;
    const RelaxReport report = RelaxReplay(*root, relaxed);
    ASSERT_TRUE(report.cleared);

    const Played before = Play(found), after = Play(relaxed);
    ASSERT_EQ(before.outcome, "cleared");
    EXPECT_EQ(after.outcome, "cleared");
    EXPECT_EQ(after.events, before.events);
    for (const std::string& f : Features(mapText)) EXPECT_TRUE(after.events.count(f)) << f;
    EXPECT_EQ(relaxed.steps.back().frames, found.steps.back().frames);
    EXPECT_EQ(relaxed.steps.back().pad, found.steps.back().pad);
    EXPECT_EQ(relaxed.TotalFrames() - found.TotalFrames(), report.framesAfter - report.framesBefore);

    const ShiftFigure slipsBefore = OneFrameShifts(*root, RunsOf(found, kIntroFrames));
    const ShiftFigure slipsAfter = OneFrameShifts(*root, RunsOf(relaxed, kIntroFrames));
    EXPECT_GT(slipsAfter.tried, 0);
    EXPECT_LE(slipsAfter.failed, slipsBefore.failed);
}

INSTANTIATE_TEST_SUITE_P(Solver, RelaxTestFloor, ::testing::ValuesIn(TestFloors()),
                         [](const auto& info) { return info.param; });

// The concrete case: on the turret floor the replay found jumps off the ladder on the first frame
// it can, between two fireballs. Pressed one frame early it is lost; relaxed, the jump is taken
// in the middle of its window, and a frame early or late both still clear.
TEST_F(RelaxTest, LadderJumpBetweenFireballsSurvivesASlipOnceRelaxed) {
    const fs::path dir = fs::path(TEST_DIR) / "floors";
    Start(ReadAll(dir / "turret_timing.txt"));
    const Replay found = ParsedReplay(ReadAll(dir / "turret_timing.replay"));
    const uint32_t jumpLeft = kPadLeft | kJumpPad;
    const size_t k = ChangeOf(found, kPadUp, jumpLeft);
    ASSERT_GT(k, 0u) << "the replay found no longer jumps off the ladder";
    EXPECT_EQ(Play(Slipped(found, k, 0)).outcome, "cleared");
    EXPECT_NE(Play(Slipped(found, k, -1)).outcome, "cleared") << "the fixture's jump is no longer on a window's edge";

    Replay relaxed = found;
    ASSERT_TRUE(RelaxReplay(*root, relaxed).cleared);
    const size_t r = ChangeOf(relaxed, kPadUp, jumpLeft);
    ASSERT_GT(r, 0u);
    for (int shift : {-1, 0, 1}) EXPECT_EQ(Play(Slipped(relaxed, r, shift)).outcome, "cleared") << "slip " << shift;
}

// A wall one cell high on the way, jumped from a walk: the pass stands before the jump.
TEST_F(RelaxTest, StandsBeforeAJumpTakenFromAWalk) {
    Start(MapBuilder().Row(1, 13, "..S.....#......G...").Text());
    const Replay found = ParsedReplay("135 -\n50 R\n4 R+B2\n200 R\n90 -\n");
    ASSERT_EQ(Play(found).outcome, "cleared");
    Replay relaxed = found;
    const RelaxReport report = RelaxReplay(*root, relaxed);
    EXPECT_EQ(report.stands, 1);
    const size_t k = ChangeOf(relaxed, 0, kPadRight | kJumpPad);
    ASSERT_GT(k, 0u) << FormatReplay(relaxed);
    EXPECT_GE(RunsOf(relaxed, kIntroFrames)[k - 1].frames, 2);
    EXPECT_EQ(Play(relaxed).outcome, "cleared");
}

// A replay that does not clear its floor (cut short, or walking into a wall), or that holds input
// the pass would drop (a direction in the intro, Space while playing), is left as it was.
TEST_F(RelaxTest, ReplayThatDoesNotClearOrHoldsOtherKeysIsLeftAsItWas) {
    Start(MapBuilder().Row(1, 13, "..S.....#......G...").Text());
    const struct {
        const char* text;
        bool clears;
    } cases[] = {
        {"135 -\n50 R\n4 R+B2\n60 R\n90 -\n", false},
        {"135 -\n300 R\n", false},
        {"135 R\n50 R\n4 R+B2\n200 R\n90 -\n", true},
        {"135 -\n50 R\n4 R+B2\n2 R+SPACE\n198 R\n90 -\n", true},
    };
    for (const auto& c : cases) {
        const Replay given = ParsedReplay(c.text);
        Replay relaxed = given;
        const RelaxReport report = RelaxReplay(*root, relaxed);
        EXPECT_EQ(report.cleared, c.clears) << c.text;
        EXPECT_EQ(report.keys, c.clears) << c.text;
        EXPECT_EQ(FormatReplay(relaxed), FormatReplay(given)) << c.text;
        EXPECT_EQ(Hesitation(*root, RunsOf(given, kIntroFrames)).tried > 0, c.clears) << c.text;
    }
}

// The hesitation figure: on a floor with nothing to catch the player every pause clears; on the
// shuttle bridge of the replay found, pauses lose the floor, and each pause the figure counts as
// lost, put into the replay by hand and played from a fresh start, is indeed lost.
TEST_F(RelaxTest, HesitationCountsThePausesThatLoseTheFloor) {
    Start(MapBuilder().Row(1, 13, "..S.....#......G...").Text());
    const HesitationFigure calm = Hesitation(*root, RunsOf(ParsedReplay("135 -\n50 R\n4 R+B2\n200 R\n90 -\n"), kIntroFrames));
    EXPECT_EQ(calm.tried, kHesitationMoments);
    EXPECT_EQ(calm.cleared, calm.tried);

    const fs::path dir = fs::path(TEST_DIR) / "floors";
    Start(ReadAll(dir / "patroller_bridge.txt"));
    const Replay found = ParsedReplay(ReadAll(dir / "patroller_bridge.replay"));
    const HesitationFigure figure = Hesitation(*root, RunsOf(found, kIntroFrames));
    EXPECT_EQ(figure.tried, kHesitationMoments);
    ASSERT_LT(figure.cleared, figure.tried);
    EXPECT_EQ(figure.caughtAt.size(), static_cast<size_t>(figure.tried - figure.cleared));
    for (int frame : figure.caughtAt) {
        std::vector<HeldRun> runs = RunsOf(found, kIntroFrames, kIntroFrames + frame);
        runs.push_back({0, kHesitationFrames});
        for (const HeldRun& h : RunsOf(found, kIntroFrames + frame)) runs.push_back(h);
        EXPECT_NE(Play(ReplayOfRuns(runs, {})).outcome, "cleared") << "pause at play frame " << frame;
    }
}
