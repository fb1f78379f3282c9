// Mixing allocates nothing: music streaming and looping, effects starting and overlapping.
#include "alloc_counter.h"
#include "kit/mixer.h"
#include "mixer_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using kit::Mixer;
using namespace mixer_fixtures;

TEST(MixerAllocation, ASecondOfMusicAndEffectsAllocatesNothing) {
    if (!alloc_counter::Available()) GTEST_SKIP() << "the sanitizer owns the allocator";
    Mixer m;
    // Music shorter than the second mixed, so its loop restart happens inside the count. It is
    // silent at both ends: its first sounding blocks come during the count, where the decoder
    // needs the most working memory.
    std::vector<float> tune = TuneSamples(Mixer::kRate * 4 / 5, 2, Mixer::kRate);
    std::fill(tune.begin(), tune.begin() + Mixer::kRate * 2 * 3 / 10, 0.0f);
    std::fill(tune.end() - Mixer::kRate * 2 / 5, tune.end(), 0.0f);
    const int music = m.Load(EncodeOgg(tune, 2, Mixer::kRate), true);
    const int jingle = m.Load(EncodeOgg(TuneSamples(Mixer::kRate / 4, 1, Mixer::kRate), 1, Mixer::kRate), true);
    int effects[4];
    effects[0] = m.Load(MakeWave(CountingSamples(3000, 1), 1, Mixer::kRate), false);
    effects[1] = m.Load(MakeWave(CountingSamples(9000, 2), 2, Mixer::kRate), false);
    effects[2] = m.Load(MakeWave(CountingSamples(2000, 1), 1, 22050), false);
    effects[3] = m.Load(EncodeOgg(TuneSamples(6000, 2, Mixer::kRate), 2, Mixer::kRate), false);
    ASSERT_GE(music, 1);
    ASSERT_GE(jingle, 1);
    for (int e : effects) ASSERT_GE(e, 1);
    m.SetLoopStart(music, 150);
    m.SetVolume(effects[1], 128);

    std::vector<int16_t> out(735 * 2);  // one frame of the game at 60 frames a second
    alloc_counter::Start();
    m.Play(music, true);
    for (int frame = 0; frame < 60; ++frame) {
        if (frame % 3 == 0) m.Play(effects[frame / 3 % 4], false);
        if (frame == 10) m.Play(jingle, false);
        if (frame == 40) m.Play(jingle, true);
        m.Mix(out.data(), 735);
    }
    const long allocations = alloc_counter::Stop();
    EXPECT_EQ(allocations, 0);
    EXPECT_TRUE(m.IsPlaying(music));
    EXPECT_TRUE(m.IsPlaying(jingle));
}

TEST(MixerAllocation, TheCounterSeesAllocations) {
    if (!alloc_counter::Available()) GTEST_SKIP() << "the sanitizer owns the allocator";
    alloc_counter::Start();
    Mixer m;
    const long allocations = alloc_counter::Stop();
    EXPECT_GT(allocations, 0);
}

}  // namespace
