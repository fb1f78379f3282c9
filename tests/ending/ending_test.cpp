// The ending as a player meets it: the final object is shot, the sequence plays phase by phase,
// waits for action 1, records the floor and goes back to the loading pass.
#include <array>
#include <cstring>
#include <filesystem>
#include <set>
#include <utility>
#include <vector>

#include "floors/floor_start.h"
#include "floors/legend.h"
#include "golden.h"
#include "map_builder.h"
#include "play_test.h"

namespace {

// Two fixed generator states: A by default and B where a different ending is needed.
constexpr Random kSeedA{0x12345678u, 0x9abcdef0u, 0x0badf00du, 0xdeadbeefu};
constexpr Random kSeedB{0x87654321u, 0x0fedcba9u, 0xf00dbaadu, 0xfeebdaedu};

// Linear search for a handle in a table, -1 when absent; used to compare pictures by index,
// because handles change between program starts.
template <size_t N>
int IndexOf(int32_t handle, const int32_t (&table)[N]) {
    for (size_t i = 0; i < N; ++i)
        if (table[i] == handle) return static_cast<int>(i);
    return -1;
}

// What the ending did, frame by frame, seen before each frame's update.
struct Trace {
    // Frames seen per phase, the timer on the first frame seen and the timer on the latest one.
    int frames[6] = {};
    int firstT[6] = {-1, -1, -1, -1, -1, -1};
    int lastT[6] = {};
    void See(const EndingRun& e) {
        // Phases outside 0 to 5 are ignored.
        if (e.phase < 0 || e.phase > 5) return;
        // The post-increment makes only the first sighting of a phase set firstT.
        if (frames[e.phase]++ == 0) firstT[e.phase] = e.timer;
        lastT[e.phase] = e.timer;
    }
};

class EndingTest : public PlayTest {
protected:
    // The same map is rebuilt later through ParseTextMap for the second clear.
    static std::string FloorMap() {
        return MapBuilder().At(3, 13, 'S').At(6, 13, '@').At(12, 13, 'i').At(15, 13, 's').At(6, 6, '~').Text();
    }

    // The floor from its map as built-in floor `number`, the generator at `seed`, and one shot
    // at the final object: returns once scene 90 has begun (its first update not yet run).
    void StartEnding(int number = 100, Random seed = kSeedA, bool userFloor = false) {
        StartMap(FloorMap());
        game.floor.number = number;
        game.floor.userFloor = userFloor ? 1 : 0;
        ShootFinalObject(seed);
    }

    void ShootFinalObject(Random seed) {
        // Setting the generator before the shot makes every draw the ending makes repeatable.
        game.random = seed;
        // One frame of R, one of B1, then up to 60 idle frames until the scene turns into the
        // ending.
        Play("R", 1);
        Play("B1", 1);
        PlayUntil("-", 60, [](const Game& g) { return g.frame.scene == kSceneEnding; });
        ASSERT_EQ(game.frame.scene, kSceneEnding);
        ASSERT_EQ(game.ending.run.phase, 0);
        ASSERT_EQ(game.ending.run.timer, 0);
    }

    // Runs the ending holding `held` until `stop` or the scene changes; traces every frame.
    int RunEnding(const std::string& held, int limit, const std::function<bool(const Game&)>& stop = nullptr) {
        return PlayUntil(held, limit, [&](const Game& g) {
            // The stop test runs before tracing, so the frame on which stop holds, or the scene
            // has changed, is left out of the trace.
            if (g.frame.scene != kSceneEnding || (stop && stop(g))) return true;
            trace.See(g.ending.run);
            return false;
        });
    }

    // Phase 4 at timer 400 is the final message waiting for action 1.
    static bool Waiting(const Game& g) { return g.ending.run.phase == 4 && g.ending.run.timer == 400; }
    static bool At(const Game& g, int phase, int t) {
        return g.ending.run.phase == phase && g.ending.run.timer == t;
    }

    void ExpectHousePhaseLengths() const {
        // Phase 0 reads timers 0 to 553, phase 1 reads 1 to 520 and phase 2 reads 41 to 640, so
        // phases 1 and 2 do not start their timers at 0.
        EXPECT_EQ(trace.frames[0], 554);
        EXPECT_EQ(trace.firstT[0], 0);
        EXPECT_EQ(trace.lastT[0], 553);
        EXPECT_EQ(trace.frames[1], 520);
        EXPECT_EQ(trace.firstT[1], 1);
        EXPECT_EQ(trace.lastT[1], 520);
        EXPECT_EQ(trace.frames[2], 600);
        EXPECT_EQ(trace.firstT[2], 41);
        EXPECT_EQ(trace.lastT[2], 640);
        EXPECT_EQ(trace.firstT[3], 9);
    }

    // Filled by RunEnding across calls; assign Trace{} to start over.
    Trace trace;
};

TEST_F(EndingTest, PlaysEveryPhaseInTurnAndWaitsForAction1) {
    StartEnding();
    RunEnding("-", 5000, Waiting);
    ASSERT_TRUE(Waiting(game));
    ExpectHousePhaseLengths();
    // Two hundred more idle frames leave it waiting with the second centred text fully opaque.
    RunEnding("-", 200);
    EXPECT_TRUE(Waiting(game)) << "the final message waits for the button";
    EXPECT_EQ(game.ending.run.centredOpacity[1], 255);
    EXPECT_EQ(game.sound.currentMusic, 8);

    // Action 1 starts phase 5 with the fanfare, but the floor is not recorded yet.
    Play("B1", 1);
    EXPECT_EQ(game.ending.run.phase, 5);
    EXPECT_EQ(game.sound.currentMusic, kMusicFanfare);
    EXPECT_EQ(game.settings.progress.floorCleared[100], 0);
    // Phase 5 runs to timer 300, then the loading scene starts and the floor is recorded.
    RunEnding("-", 2000);
    EXPECT_EQ(game.frame.scene, kSceneLoading);
    EXPECT_EQ(trace.lastT[5], 300);
    EXPECT_EQ(game.settings.progress.floorCleared[100], 1);
    Play("-", 10);
    EXPECT_EQ(game.frame.scene, kSceneTitle);
    EXPECT_EQ(game.ending.run.phase, 0) << "the loading pass resets the ending";
}

TEST_F(EndingTest, TheSparkLandsWhereTheCharacterAppearsThenTheHouseBursts) {
    StartEnding();
    // At phase 1, timer 300, the spark is at or above y = -20.
    RunEnding("-", 2000, [](const Game& g) { return At(g, 1, 300); });
    EXPECT_LE(game.ending.run.sparkY, -20) << "the spark has flown out of sight";
    // At timer 392 the spark sits 16 right and 24 below the hidden character's corner; one frame
    // later the character shows and a single burst effect starts at the spark.
    RunEnding("-", 200, [](const Game& g) { return At(g, 1, 392); });
    const EndingRun& e = game.ending.run;
    EXPECT_EQ(e.character.visible, 0);
    EXPECT_EQ(e.sparkX, e.character.x + 16);
    EXPECT_EQ(e.sparkY, e.character.y + 24);
    Play("-", 1);
    EXPECT_EQ(e.character.visible, 1);
    int bursts = 0;
    // The callback returns true to keep walking the whole list.
    game.effects.list.Walk([&](int i) {
        const EffectRecord& r = game.effects.records[i];
        bursts += r.sheet == kFxEndingBurst && r.x == e.sparkX && r.y == e.sparkY;
        return true;
    });
    EXPECT_EQ(bursts, 1);

    // The house goes through its pictures in order, then bursts.
    std::vector<int> shown;
    // Records each new house picture index while the house shows, until phase 3.
    RunEnding("-", 2000, [&](const Game& g) {
        const int cell = IndexOf(g.ending.run.house.graphic, g.ending.pictures.house);
        if (g.ending.run.house.visible && (shown.empty() || shown.back() != cell)) shown.push_back(cell);
        return g.ending.run.phase == 3;
    });
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(e.house.visible, 0);
    // vy is negative, so y above -16 + vy means the piece was still below -16 one move earlier: it
    // stopped on its first position at or above -16.
    for (const Debris& d : e.debris) {
        EXPECT_LE(d.y, -16) << "every piece has flown off the top";
        EXPECT_GT(d.y, -16 + d.vy) << "and stopped there";
    }
}

TEST_F(EndingTest, TheStripTypesSixteenCellsHoldsThenFadesInFive) {
    StartEnding();
    RunEnding("-", 5000, [](const Game& g) { return g.ending.run.phase == 3; });
    std::vector<std::pair<int, int>> changes;   // (frame, cell shown)
    int frame = 0, shown = 0;
    RunEnding("-", 1000, [&](const Game& g) {
        const int cell = g.ending.run.lineIndex;
        // Records the frame and the new cell each time lineIndex changes.
        if (cell != shown) changes.emplace_back(frame, shown = cell);
        ++frame;
        return g.ending.run.phase != 3;
    });
    // Cells 1 to 21 appear, then 0 again, so change i shows (i + 1) % 22.
    ASSERT_EQ(changes.size(), 22u);
    for (int i = 0; i < 22; ++i) EXPECT_EQ(changes[i].second, (i + 1) % 22);
    // Sixteen cells at three frames each, a 135-frame hold, then five more three-frame steps.
    for (int i = 1; i < 16; ++i) EXPECT_EQ(changes[i].first - changes[i - 1].first, 3) << "cell " << i + 1;
    EXPECT_EQ(changes[16].first - changes[15].first, 135) << "the whole line holds";
    for (int i = 17; i < 22; ++i) EXPECT_EQ(changes[i].first - changes[i - 1].first, 3) << "cell " << i + 1;
    EXPECT_EQ(game.ending.run.phase, 4);
    // Phase 4 begins with the first strip picture.
    EXPECT_EQ(game.ending.run.stripGraphic, game.ending.pictures.strip[0]);
}

TEST_F(EndingTest, HoldingAction1EarlyClosesAtT400) {
    StartEnding();
    int readsOf400 = 0;
    RunEnding("B1", 5000, [&](const Game& g) {
        // Counts the frames that read timer 400 in phase 4, so a wait would show as more than one.
        readsOf400 += g.ending.run.phase == 4 && g.ending.run.timer == 400;
        return g.ending.run.phase == 5;
    });
    EXPECT_EQ(readsOf400, 1) << "no wait once t = 400 is reached";
    EXPECT_EQ(trace.lastT[4], 400);
    // Ten frames to the fade, 31 fade steps that each rewind three frames, then on to 400.
    EXPECT_EQ(trace.frames[4], 10 + 31 * 3 + 390);
    EXPECT_EQ(game.ending.run.phase, 5);
    EXPECT_EQ(game.sound.currentMusic, kMusicFanfare);
}

TEST_F(EndingTest, PhaseZeroChangesTheCellsTheGeneratorPicks) {
    StartEnding();
    // Replays the ending's draws on a copy of seed A: each three frames from t = 102 to 537, three
    // cells, each column from one draw and row from the next.
    Random r = kSeedA;
    std::set<std::pair<int, int>> picked;
    for (int t = 102; t < 540; t += 3)
        for (int k = 0; k < 3; ++k) {
            const uint32_t a = StepRandom(r), b = StepRandom(r);
            picked.emplace(a % kColumns, b % kRows);
        }
    RunEnding("-", 1000, [](const Game& g) { return g.ending.run.phase == 1; });
    std::set<std::pair<int, int>> changed;
    for (int col = 0; col < kColumns; ++col)
        for (int row = 0; row < kRows; ++row)
            if (Cell(col, row).bgVariant) changed.emplace(col, row);
    EXPECT_EQ(changed, picked);
    // The copy matching the game's generator shows that phase 0 made no other draws.
    EXPECT_EQ(0, std::memcmp(&game.random, &r, sizeof r)) << "phase 0 draws nothing else";
    // A wall among the changed cells shows the changed wall; an open cell keeps its picture.
    EXPECT_EQ(Cell(1, 14).chip, game.chips.chip[picked.count({1, 14}) ? 52 : 1]);
    EXPECT_EQ(Cell(6, 6).chip, game.chips.chip[picked.count({6, 6}) ? 7 : 6]);
    // The ending leaves finalPicture at 1.
    EXPECT_EQ(game.floor.finalPicture, 1);
}

TEST_F(EndingTest, TheSameGeneratorStateGivesTheSameEndingAnotherADifferentOne) {
    struct Outcome {
        std::array<int32_t, kCells> chips{}, variants{};
        Debris debris[kDebrisCount];
        Random random;
    };
    const auto play = [&](Random seed) {
        StartEnding(100, seed);
        RunEnding("-", 3000, [](const Game& g) { return At(g, 2, 470); });
        Outcome o;
        // Handles differ from one program start to the next: keep the picture's index.
        for (int i = 0; i < kCells; ++i) {
            o.chips[i] = IndexOf(game.floor.cells[i].chip, game.chips.chip);
            o.variants[i] = game.floor.cells[i].bgVariant;
        }
        std::memcpy(o.debris, game.ending.run.debris, sizeof o.debris);
        // Debris pictures are stored as indexes into the debris pictures, so runs compare
        // independently of handles.
        for (Debris& d : o.debris) d.graphic = IndexOf(d.graphic, game.ending.pictures.debris);
        o.random = game.random;
        return o;
    };
    // The same seed twice, then a different one.
    const Outcome first = play(kSeedA), again = play(kSeedA), other = play(kSeedB);
    EXPECT_EQ(first.chips, again.chips);
    EXPECT_EQ(first.variants, again.variants);
    EXPECT_EQ(0, std::memcmp(first.debris, again.debris, sizeof first.debris));
    EXPECT_EQ(0, std::memcmp(&first.random, &again.random, sizeof first.random));
    EXPECT_NE(first.variants, other.variants);
    EXPECT_NE(0, std::memcmp(first.debris, other.debris, sizeof first.debris));
    for (int i = 0; i < kDebrisCount; ++i) {
        const Debris& d = first.debris[i];
        // Pieces 0 to 11 use base 0, 12 to 35 base 4, and the rest base 8.
        EXPECT_EQ(d.base, i < 12 ? 0 : i < 36 ? 4 : 8);
        EXPECT_EQ(d.vx < 0, d.x - 9 * d.vx < 160) << i;   // nine moves outward from the house's middle
        // Every piece rises at 2 to 5 per move.
        EXPECT_LE(d.vy, -2);
        EXPECT_GE(d.vy, -5);
        EXPECT_EQ(d.graphic, d.base + d.frame);
    }
}

TEST_F(EndingTest, AFullEffectPoolDoesNotStallIt) {
    StartEnding();
    const auto fill = [](Game& g) {
        // Spawns one effect per pool record, which fills the pool.
        for (int i = 0; i < kEffectRecords; ++i) SpawnEffect(g, 0, 0, 1, kFxSpark);
    };
    fill(game);
    EXPECT_EQ(game.effects.list.next[game.effects.list.tail], -1) << "the pool is full";
    // Refills the pool on every frame, so the ending never finds a free record while action 1 is
    // held.
    RunEnding("B1", 5000, [&](const Game& g) {
        fill(game);
        return g.frame.scene != kSceneEnding;
    });
    ExpectHousePhaseLengths();
    EXPECT_EQ(trace.lastT[4], 400);
    EXPECT_EQ(game.frame.scene, kSceneLoading);
    EXPECT_EQ(game.settings.progress.floorCleared[100], 1);
}

TEST_F(EndingTest, FreezesWalkersAndPutsOutFires) {
    StartEnding();
    // Stops when the timer reaches 61.
    RunEnding("-", 100, [](const Game& g) { return g.ending.run.timer == 61; });
    int frozen = 0, gone = 0;
    game.enemies.list.Walk([&](int i) {
        const EnemyRecord& e = game.enemies.records[i];
        // An x of -9999 marks the fire as put out.
        if (e.x == -9999) ++gone;
        if (e.state == kEnemyFrozen) {
            ++frozen;
            EXPECT_EQ(e.graphic, game.enemies.sheets[e.sheet][e.iceCell]);
        }
        return true;
    });
    EXPECT_EQ(frozen, 1);   // the walker
    EXPECT_EQ(gone, 1);     // the fire
}

TEST_F(EndingTest, SpaceCutsItShortUnrecordedAndTheNextEndingStartsClean) {
    StartEnding();
    RunEnding("-", 3000, [](const Game& g) { return At(g, 2, 500); });
    // SPACE at phase 2, timer 500, reaches the title within ten frames and records nothing.
    Play("SPACE", 1);
    Play("-", 10);
    EXPECT_EQ(game.frame.scene, kSceneTitle);
    EXPECT_EQ(game.settings.progress.floorCleared[100], 0);

    // Everything that moved is back where it starts.
    const EndingRun& e = game.ending.run;
    EXPECT_EQ(e.phase, 0);
    EXPECT_EQ(e.whiteOpacity, 0);
    EXPECT_EQ(e.glowOpacity, 0);
    EXPECT_EQ(e.house.visible, 1);
    EXPECT_EQ(e.house.graphic, game.ending.pictures.house[0]);
    EXPECT_EQ(e.character.visible, 0);
    for (const Debris& d : e.debris) EXPECT_EQ(d.graphic, 0);

    // A second clear in the same run plays the whole ending again and records the floor.
    std::array<uint8_t, kCells> codes{};
    std::string error;
    // The map is parsed and started directly, because the game is already running rather than
    // freshly set up.
    ASSERT_TRUE(ParseTextMap(FloorMap(), codes, error)) << error;
    StartFloorWithMap(game, codes.data());
    game.floor.number = 100;
    Play("-", kIntroFrames + 1);
    ASSERT_EQ(game.frame.scene, kScenePlay);
    // Continues from the generator's current state instead of a fixed seed.
    ShootFinalObject(game.random);
    // Drops the first ending's frames so the phase lengths are those of the second.
    trace = Trace{};
    RunEnding("B1", 5000);
    ExpectHousePhaseLengths();
    EXPECT_EQ(game.frame.scene, kSceneLoading);
    EXPECT_EQ(game.settings.progress.floorCleared[100], 1);
}

TEST_F(EndingTest, RecordsTheBuiltInFloorBeingPlayedOnly) {
    const struct {
        int number;
        bool userFloor;
        int recorded;   // -1: none
    } cases[] = {{100, false, 100}, {42, false, 42}, {7, true, -1}};
    for (const auto& c : cases) {
        // Removes earlier records so only this case's floor can be marked.
        std::filesystem::remove_all(UserFile("save_files"));   // no floor recorded yet
        StartEnding(c.number, kSeedA, c.userFloor);
        game.ending.run.phase = 5;   // straight to the closing's last frame
        game.ending.run.timer = 300;
        Play("-", 1);
        ASSERT_EQ(game.frame.scene, kSceneLoading);
        // Only the recorded floor is marked; a user floor marks none of 0 to 100.
        for (int f = 0; f <= 100; ++f)
            EXPECT_EQ(game.settings.progress.floorCleared[f], f == c.recorded ? 1 : 0) << c.number << " floor " << f;
    }
}

TEST_F(EndingTest, GoldenPictures) {
    StartEnding();
    const struct {
        int phase, t;
        const char* name;
    } moments[] = {{0, 200, "ending_floor"}, {2, 300, "ending_house"}, {4, 400, "ending_message"}};
    for (const auto& m : moments) {
        // The picture of the frame that read t.
        RunEnding("-", 5000, [&](const Game& g) { return At(g, m.phase, m.t + 1) || Waiting(g); });
        ExpectGolden(game, GOLDEN_DIR, m.name);
    }
}

}  // namespace
