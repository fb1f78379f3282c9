// Start-up and frame costs on the headless host (software drawing, virtual clock).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "driver.h"
#include "kit/headless/headless.h"

namespace {

Game game;

void UseScratchUserFolder() {
    const auto folder = std::filesystem::temp_directory_path() / "horotamu-bench";
    std::filesystem::create_directories(folder);
    kit::headless::SetUserRoot(folder.string());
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

}  // namespace
