// Mixing 1024 frames, the size of one audio device buffer: streamed music with effects over it.
#include "kit/mixer.h"
#include "mixer_fixtures.h"

#include <benchmark/benchmark.h>

namespace {

using kit::Mixer;
using namespace mixer_fixtures;

constexpr int kFrames = 1024;

struct Scene {
    Mixer mixer;
    int music = -1;
    std::vector<int> effects;
};

// Ten seconds of stereo music, looped from 1.5 s, and six effects of a third of a second to
// three seconds, each sounding on up to two voices at a reduced volume.
void Build(Scene& s, bool withMusic, bool withEffects) {
    if (withMusic) {
        s.music = s.mixer.Load(EncodeOgg(TuneSamples(Mixer::kRate * 10, 2, Mixer::kRate), 2, Mixer::kRate), true);
        s.mixer.SetLoopStart(s.music, 1500);
        s.mixer.SetVolume(s.music, 200);
        s.mixer.Play(s.music, true);
    }
    if (withEffects) {
        for (int i = 0; i < 6; ++i) {
            const int frames = Mixer::kRate / 3 * (1 + i);
            const int channels = 1 + i % 2;
            std::vector<int16_t> samples;
            for (float v : TuneSamples(frames, channels, Mixer::kRate)) samples.push_back(int16_t(v * 20000));
            const int id = s.mixer.Load(MakeWave(samples, channels, Mixer::kRate), false);
            s.mixer.SetVolume(id, 160 + 15 * i);
            s.mixer.Play(id, true);
            if (i % 2 == 0) s.mixer.Play(id, true);
            s.effects.push_back(id);
        }
    }
}

void Run(benchmark::State& state, bool withMusic, bool withEffects) {
    Scene s;
    Build(s, withMusic, withEffects);
    std::vector<int16_t> out(kFrames * 2);
    for (auto _ : state) {
        s.mixer.Mix(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
    if (withMusic && !s.mixer.IsPlaying(s.music)) state.SkipWithError("the music stopped");
}

void BM_Mix1024_MusicAndSixEffects(benchmark::State& state) { Run(state, true, true); }
void BM_Mix1024_MusicOnly(benchmark::State& state) { Run(state, true, false); }
void BM_Mix1024_SixEffectsOnly(benchmark::State& state) { Run(state, false, true); }

BENCHMARK(BM_Mix1024_MusicAndSixEffects);
BENCHMARK(BM_Mix1024_MusicOnly);
BENCHMARK(BM_Mix1024_SixEffectsOnly);

}  // namespace
