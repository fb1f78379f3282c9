// Start-up and frame costs on the headless host (software drawing, virtual clock).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "../busy_floor.h"
#include "driver.h"
#include "kit/headless/headless.h"
#include "play/flow.h"

namespace {

Game game;

void UseScratchUserFolder() {
    const auto folder = std::filesystem::temp_directory_path() / "horotamu-bench";
    std::filesystem::create_directories(folder);
    kit::headless::SetUserRoot(folder.string());
}

// Floor 1 at its first play frame, reached by its own clearing replay, which the caller goes on
// playing; false (the benchmark skipped) when the replay cannot be read.
bool StartFloor1(benchmark::State& state, Replay& replay) {
    UseScratchUserFolder();
    std::string error;
    if (!ReadReplayFile(std::string(FLOORS_DIR) + "/000.replay", replay, error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    RunStart start;
    start.floor = 0;
    game = Game{};
    RunReplay(game, replay, kIntroFrames, nullptr, start);
    return true;
}

// The first loading pass: every picture, sound and tune the game has, from the files.
void BM_FirstLoadingPass(benchmark::State& state) {
    UseScratchUserFolder();
    for (auto _ : state) {
        game = Game{};
        StartProgram(game);
        RunFrame(game);   // the loading picture
        RunFrame(game);   // the loaders
        benchmark::DoNotOptimize(game.frame.loadFailed);
        state.PauseTiming();
        FinishProgram(game, FrameOutcome::kEndAbrupt);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstLoadingPass)->Unit(benchmark::kMillisecond)->Iterations(5);

// One pass of the main loop in a scene that draws nothing: clear, show, pacing, messages.
void BM_EmptyFrame(benchmark::State& state) {
    UseScratchUserFolder();
    game = Game{};
    StartProgram(game);
    for (int i = 0; i < 8; ++i) RunFrame(game);   // to the title
    for (auto _ : state) benchmark::DoNotOptimize(RunFrame(game));
    FinishProgram(game, FrameOutcome::kEndAbrupt);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

// One play frame of logic alone on floor 1, played with its own clearing replay: walking,
// jumping, shooting, fires and ice. Starts over from the floor's first play frame when the
// replay ends.
void BM_PlayLogicFloor1(benchmark::State& state) {
    Replay replay;
    if (!StartFloor1(state, replay)) return;
    const Game first = game;
    int frame = kIntroFrames;
    for (auto _ : state) {
        UpdateFrame(game, InputOf(replay.At(frame)));
        if (++frame == replay.TotalFrames()) {
            state.PauseTiming();
            game = first;
            frame = kIntroFrames;
            state.ResumeTiming();
        }
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    FinishProgram(game, FrameOutcome::kEndAbrupt);
}
BENCHMARK(BM_PlayLogicFloor1)->Unit(benchmark::kMicrosecond);

// A whole pass of the main loop in play on floor 1, played with its own clearing replay: logic,
// drawing of every layer into the game's picture, the picture shown (the headless host has no
// window to upload it to), pacing. Starts over from the floor's first play frame when the
// replay ends.
void BM_PlayFrameFloor1(benchmark::State& state) {
    Replay replay;
    if (!StartFloor1(state, replay)) return;
    const Game first = game;
    int frame = kIntroFrames;
    for (auto _ : state) {
        benchmark::DoNotOptimize(RunFrame(game, InputOf(replay.At(frame))));
        if (++frame == replay.TotalFrames()) {
            state.PauseTiming();
            game = first;
            frame = kIntroFrames;
            state.ResumeTiming();
        }
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    FinishProgram(game, FrameOutcome::kEndAbrupt);
}
BENCHMARK(BM_PlayFrameFloor1)->Unit(benchmark::kMicrosecond);

// A whole pass of the main loop on the dimmed screen that follows a cleared floor: floor 1 under
// the see-through backdrop, with the retry menu over it (the pause and retry screens dim the same
// way). Compare with BM_PlayFrameFloor1.
void BM_DimmedFrameFloor1(benchmark::State& state) {
    Replay replay;
    if (!StartFloor1(state, replay)) return;
    for (int frame = kIntroFrames; frame < replay.TotalFrames(); ++frame) RunFrame(game, InputOf(replay.At(frame)));
    for (int i = 0; i <= kOverFrames; ++i) RunFrame(game);
    if (game.flow.floorOver == 0 || game.flow.overCounter < kOverFrames || game.flow.retryEntries == 0) {
        state.SkipWithError("floor 1's replay did not end on the retry menu");
        FinishProgram(game, FrameOutcome::kEndAbrupt);
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(RunFrame(game));
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    FinishProgram(game, FrameOutcome::kEndAbrupt);
}
BENCHMARK(BM_DimmedFrameFloor1)->Unit(benchmark::kMicrosecond);

// A whole pass of the main loop in play on the busy floor: 44 enemies, ice blocks, fireballs and
// bolts in flight, the player firing; 600 frames from the first play frame and over again.
void BM_PlayFrameBusyFloor(benchmark::State& state) {
    Game start;
    bench::StartBusyFloor(game);
    start = game;
    state.counters["enemies"] = bench::Enemies(game);
    FrameInput firing;
    firing.pad = PadButton(1);   // the player shoots as fast as shots come back
    int frame = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(RunFrame(game, firing));
        if (++frame == 600) {
            state.PauseTiming();
            game = start;
            frame = 0;
            state.ResumeTiming();
        }
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    FinishProgram(game, FrameOutcome::kEndAbrupt);
}
BENCHMARK(BM_PlayFrameBusyFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
