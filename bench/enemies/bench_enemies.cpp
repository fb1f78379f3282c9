// Play frames of logic alone (no drawing) on a busy floor: 40 and more enemies of every kind
// walking, flying, burning and firing, with frozen ones among them.
#include <benchmark/benchmark.h>

#include "../busy_floor.h"

namespace {

Game game;
Game start;   // the floor as its first play frame found it

// One play frame's updates, as the play scene runs them, 600 frames from the floor's start
// and over again.
void BM_PlayLogicBusyFloor(benchmark::State& state) {
    bench::StartBusyFloor(game);
    start = game;
    state.counters["enemies"] = bench::Enemies(game);
    int frame = 0;
    for (auto _ : state) {
        UpdatePlay(game);
        if (++frame == 600) {
            state.PauseTiming();
            game = start;
            frame = 0;
            state.ResumeTiming();
        }
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    FinishRun(game, FrameOutcome::kEndAbrupt);
}
BENCHMARK(BM_PlayLogicBusyFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
