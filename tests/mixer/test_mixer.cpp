// The mixer rendered offline: loop restarts, voices, volume, ends, stops and refused files.
#include "kit/mixer.h"
#include "mixer_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>

namespace {

using kit::Mixer;
using namespace mixer_fixtures;

// Mixes `frames` frames in pieces of `piece` frames, as an audio device would ask for them.
std::vector<int16_t> Render(Mixer& m, int frames, int piece) {
    // Mix writes two interleaved samples per frame even for a mono sound (the mono cases read both
    // slots), so the buffer holds frames * 2 values; any frame Mix skips keeps 12345 and shows up
    // as a mismatch.
    std::vector<int16_t> out(size_t(frames) * 2, 12345);  // Mix must overwrite the junk
    // The last call is shortened to whatever is left: 2500 frames in pieces of 512 gives four
    // calls of 512 and one of 452, each writing at sample offset done * 2.
    for (int done = 0; done < frames; done += piece) m.Mix(&out[size_t(done) * 2], std::min(piece, frames - done));
    return out;
}

bool AllZero(const std::vector<int16_t>& v) {
    return std::all_of(v.begin(), v.end(), [](int16_t s) { return s == 0; });
}

// ---------------------------------------------------------------------------------------------
// Loop restart

struct LoopCase {
    const char* name;
    int channels;
    int frames;       // length of the counting sound
    int loopMs;       // -1: no loop start set
    int piece;        // frames per Mix call
    friend void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }
};

class LoopInMemory : public testing::TestWithParam<LoopCase> {};

TEST_P(LoopInMemory, GoesOnFromTheLoopStartSampleRightAfterTheLastSample) {
    const LoopCase c = GetParam();
    Mixer m;
    const int id = m.Load(MakeWave(CountingSamples(c.frames, c.channels), c.channels, Mixer::kRate), false);
    ASSERT_GE(id, 1);
    if (c.loopMs >= 0) m.SetLoopStart(id, c.loopMs);
    m.Play(id, true);

    // Converts the loop start from milliseconds to a frame, widened to 64 bits before the
    // multiply; 20 ms gives 20 * 44100 / 1000 = 882, and an unset loop start counts as frame 0, so
    // the whole sound repeats.
    const int loop = c.loopMs < 0 ? 0 : int(int64_t{c.loopMs} * Mixer::kRate / 1000);
    // One full pass, three repeats of the looped part and 17 extra frames, so the render ends
    // partway through a repeat: for StereoLoopAt20ms, 3000 + 3 * 2118 + 17 = 9371 frames.
    const int total = c.frames + 3 * (c.frames - loop) + 17;
    const std::vector<int16_t> out = Render(m, total, c.piece);
    for (int j = 0; j < total; ++j) {
        // Before the end, frame j holds j; after it, the position wraps into the loop. With loop
        // 882 and 3000 frames, output frame 3000 expects 882, frame 5117 expects 2999 and frame
        // 5118 expects 882 again.
        const int expected = j < c.frames ? j : loop + (j - c.frames) % (c.frames - loop);
        ASSERT_EQ(out[size_t(j) * 2], expected) << "frame " << j;
        // A stereo counting sound holds the negated value on the right, so a swapped channel fails
        // here; a mono sound must appear unchanged on both channels.
        ASSERT_EQ(out[size_t(j) * 2 + 1], c.channels == 2 ? -expected : expected) << "frame " << j;
    }
    EXPECT_TRUE(m.IsPlaying(id));
}

// The trailing numbers are the loop frames; the cases put the loop start exactly on a piece
// boundary, mix one frame at a time, and mix pieces longer than the whole 300-frame sound, so one
// Mix call has to wrap many times.
INSTANTIATE_TEST_SUITE_P(
    Mixer, LoopInMemory,
    testing::Values(LoopCase{"StereoLoopAt20ms", 2, 3000, 20, 1000},    // 882
                    LoopCase{"MonoLoopAt20ms", 1, 3000, 20, 441},
                    LoopCase{"LoopStartOnAPieceEdge", 2, 3000, 10, 441},  // 441
                    LoopCase{"NoLoopStartLoopsWhole", 2, 2000, -1, 999},
                    LoopCase{"OneFramePieces", 2, 500, 5, 1},           // 220
                    LoopCase{"PiecesLongerThanTheSound", 1, 300, 1, 4000}),  // 44
    [](const testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.name); });

class LoopStreamed : public testing::TestWithParam<int> {};

TEST_P(LoopStreamed, GoesOnFromTheLoopStartSampleOfTheDecodedMusic) {
    const int channels = GetParam();
    const int frames = Mixer::kRate / 2;
    const std::vector<uint8_t> ogg = EncodeOgg(TuneSamples(frames, channels, Mixer::kRate), channels, Mixer::kRate);
    // The reference is decoded without the mixer, so any difference the mixer shows comes from how
    // it seeks back to the loop start or joins the pieces.
    const std::vector<int16_t> reference = DecodeOgg(ogg);  // straight through, no seeking
    // The decoder must give back exactly the encoded frame count, so every source index computed
    // below falls inside the reference.
    ASSERT_EQ(reference.size(), size_t(frames) * size_t(channels));

    Mixer m;
    const int id = m.Load(ogg, true);
    ASSERT_GE(id, 1);
    const int loopMs = 123;
    const int loop = loopMs * Mixer::kRate / 1000;  // 5424
    m.SetLoopStart(id, loopMs);
    m.Play(id, true);

    // 22050 frames, two repeats of the 16626-frame looped part and 1000 more frames give 56302
    // frames in pieces of 735.
    const int total = frames + 2 * (frames - loop) + 1000;
    const std::vector<int16_t> out = Render(m, total, 735);
    int mismatches = 0;
    // Reporting stops after ten mismatches so a broken loop does not flood the log.
    for (int j = 0; j < total && mismatches < 10; ++j) {
        const int source = j < frames ? j : loop + (j - frames) % (frames - loop);
        for (int ch = 0; ch < 2; ++ch) {
            // A mono reference has one sample per frame, and both output channels must equal it; a
            // stereo reference is read at the channel being checked.
            const int16_t want = reference[size_t(source) * size_t(channels) + size_t(channels == 2 ? ch : 0)];
            if (out[size_t(j) * 2 + size_t(ch)] != want) {
                ++mismatches;
                ADD_FAILURE() << "frame " << j << " channel " << ch << ": " << out[size_t(j) * 2 + size_t(ch)]
                              << " != decoded sample " << source << " (" << want << ")";
            }
        }
    }
    EXPECT_TRUE(m.IsPlaying(id));
}

INSTANTIATE_TEST_SUITE_P(Mixer, LoopStreamed, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& info) {
                             return info.param == 1 ? std::string("Mono") : std::string("Stereo");
                         });

TEST(Mixer, LoopStartPastTheEndLoopsTheWholeSound) {
    Mixer m;
    const int id = m.Load(MakeWave(CountingSamples(1000, 1), 1, Mixer::kRate), false);
    m.SetLoopStart(id, 500);  // 22050 > 1000 frames
    m.Play(id, true);
    const std::vector<int16_t> out = Render(m, 2500, 512);
    // With the loop start past the end the whole sound repeats, so frame 1000 wraps to 0 and frame
    // 2499 holds 499.
    for (int j : {0, 999, 1000, 1001, 2000, 2499}) EXPECT_EQ(out[size_t(j) * 2], j % 1000) << j;
}

TEST(Mixer, LoopStartOfASoundAtAnotherRateIsTheSameInstantAfterConversion) {
    // A ramp at 22050 Hz rising by 4 a sample: converted to 44100 Hz it rises by 2 a frame.
    std::vector<int16_t> ramp;
    // The steepest value, 4 * 4999 = 19996, still fits in int16_t.
    for (int i = 0; i < 5000; ++i) ramp.push_back(int16_t(4 * i));
    Mixer m;
    const int id = m.Load(MakeWave(ramp, 1, 22050), false);
    ASSERT_GE(id, 1);
    m.SetLoopStart(id, 50);  // sample 1102 of the sound, 4408 high, frame 2204 once converted
    m.Play(id, true);
    const std::vector<int16_t> out = Render(m, 12000, 1024);
    // Once converted to 44100 Hz, frame j should hold about 2j; the margin of 30 allows for the
    // small rounding errors that rate conversion introduces.
    for (int j : {100, 2204, 5000, 9000}) EXPECT_NEAR(out[size_t(j) * 2], 2 * j, 30) << j;
    int jump = 0;
    // The first drop of more than 1000 from one frame to the next marks the point where playback
    // jumps back to the loop start.
    for (int j = 9000; j < 12000 && jump == 0; ++j)
        if (out[size_t(j) * 2] < out[size_t(j - 1) * 2] - 1000) jump = j;
    // 5000 source samples at 22050 Hz last 10000 frames at the mixer rate, so the jump is expected
    // there, with a few frames of margin for the conversion.
    EXPECT_NEAR(jump, 10000, 4);
    // 100 frames after the jump, the value should be back on the ramp: the loop start's 4408 plus
    // 2 for each frame.
    EXPECT_NEAR(out[size_t(jump + 100) * 2], 4408 + 2 * 100, 30);
}

// ---------------------------------------------------------------------------------------------
// Voices

TEST(Mixer, ThreePlaysMixThreeVoicesAndAFourthRestartsTheOldest) {
    Mixer m;
    // Frame i holds i + 1, so every playing voice adds at least 1 and the sum tells the positions.
    const int id = m.Load(MakeWave(CountingSamples(5000, 2, 1), 2, Mixer::kRate), false);
    ASSERT_GE(id, 1);
    m.Play(id, false);  // A at 0
    Render(m, 100, 100);
    m.Play(id, false);  // B at 100
    Render(m, 50, 50);
    m.Play(id, false);  // C at 150
    Render(m, 50, 50);
    // A is at 200, B at 100, C at 50.
    std::vector<int16_t> out = Render(m, 2, 2);
    // Each voice at position p adds p + 1, so positions 200, 100 and 50 add up to 201 + 101 + 51.
    EXPECT_EQ(out[0], 201 + 101 + 51);
    EXPECT_EQ(out[1], -(201 + 101 + 51));
    EXPECT_EQ(out[2], 202 + 102 + 52);

    m.Play(id, false);  // takes A's voice: 0, B 102, C 52
    out = Render(m, 2, 2);
    // The restarted voice now adds 1 and 2, while the other two voices carry on from 102 and 52.
    EXPECT_EQ(out[0], 1 + 103 + 53);
    EXPECT_EQ(out[2], 2 + 104 + 54);

    m.Play(id, false);  // now B is the oldest: 2, 0, 54
    out = Render(m, 1, 1);
    EXPECT_EQ(out[0], 3 + 1 + 55);
}

TEST(Mixer, AFreeVoiceIsTakenBeforeTheOldest) {
    Mixer m;
    const int id = m.Load(MakeWave(CountingSamples(5000, 1, 1), 1, Mixer::kRate), false);
    // This second sound is loaded only so that Stop is called on an id other than the playing one.
    const int blip = m.Load(MakeWave(CountingSamples(10, 1, 1), 1, Mixer::kRate), false);
    ASSERT_GE(blip, 1);
    m.Play(id, false);
    Render(m, 100, 100);
    m.Play(id, false);
    m.Stop(blip);  // another sound's Stop leaves these voices alone
    Render(m, 100, 100);
    // After 200 and 100 frames, the two voices of the long sound add 201 + 101.
    EXPECT_EQ(Render(m, 1, 1)[0], 201 + 101);
    // Two voices busy, one free: a third play must not cut the oldest one.
    m.Play(id, false);
    // The new voice starts at 1 while the others move on to 202 and 102, so no running voice was
    // restarted.
    EXPECT_EQ(Render(m, 1, 1)[0], 202 + 102 + 1);
}

TEST(Mixer, PlayAlwaysStartsFromTheBeginning) {
    Mixer m;
    const std::vector<uint8_t> ogg = EncodeOgg(TuneSamples(20000, 2, Mixer::kRate), 2, Mixer::kRate);
    const std::vector<int16_t> reference = DecodeOgg(ogg);
    const int music = m.Load(ogg, true);
    ASSERT_GE(music, 1);
    m.Play(music, true);
    // Playback stops partway through the music, so Play has to discard the decoder's position
    // instead of resuming from it.
    Render(m, 7000, 700);
    m.Stop(music);
    m.Play(music, true);
    std::vector<int16_t> out = Render(m, 3000, 1000);
    // 3000 stereo frames are 6000 samples, compared with the start of the reference, which holds
    // 40000.
    EXPECT_TRUE(std::equal(out.begin(), out.end(), reference.begin()));
}

// ---------------------------------------------------------------------------------------------
// Volume

TEST(Mixer, GainCurveRunsFromSilenceToFullLevelAndNeverFalls) {
    EXPECT_EQ(Mixer::Gain(0), 0.0f);
    EXPECT_EQ(Mixer::Gain(255), 1.0f);
    EXPECT_GT(Mixer::Gain(1), 0.0f);
    EXPECT_LT(Mixer::Gain(1), 0.01f);  // the lowest audible step is quiet, not half level
    // The curve must rise strictly at every step; equal neighbouring steps would fail here.
    for (int v = 1; v <= 255; ++v) EXPECT_GT(Mixer::Gain(v), Mixer::Gain(v - 1)) << v;
    // Values outside 0..255 are clamped to the nearest end of the range.
    EXPECT_EQ(Mixer::Gain(-20), 0.0f);
    EXPECT_EQ(Mixer::Gain(999), 1.0f);
}

struct VolumeCase {
    const char* name;
    int volume;      // given to SetVolume
    float expected;  // gain the output must show
    friend void PrintTo(const VolumeCase& c, std::ostream* os) { *os << c.name; }
};

class Volume : public testing::TestWithParam<VolumeCase> {};

TEST_P(Volume, ScalesEverySample) {
    const VolumeCase c = GetParam();
    std::vector<int16_t> samples;
    // Values spread over -30000..29999 in a scattered order; 3999 * 7919 still fits in an int.
    for (int i = 0; i < 4000; ++i) samples.push_back(int16_t((i * 7919) % 60000 - 30000));
    Mixer m;
    const int id = m.Load(MakeWave(samples, 2, Mixer::kRate), false);
    m.SetVolume(id, c.volume);
    m.Play(id, false);
    // 4000 values are 2000 stereo frames; rendering 1000 frames yields 2000 samples that line up
    // one for one with the source.
    const std::vector<int16_t> out = Render(m, 1000, 1000);
    for (size_t i = 0; i < out.size(); ++i) {
        // Full volume must reproduce the source exactly; any other gain may differ by 1 because of
        // rounding.
        if (c.expected == 1.0f) ASSERT_EQ(out[i], samples[i]) << i;
        else ASSERT_NEAR(out[i], samples[i] * c.expected, 1.0) << i;
    }
    EXPECT_TRUE(m.IsPlaying(id));  // silent, but still playing
}

// Half and Low take their expected gain from Gain itself, so these cases check that the mixer
// applies the curve, not the curve's own values.
INSTANTIATE_TEST_SUITE_P(Mixer, Volume,
                         testing::Values(VolumeCase{"Full", 255, 1.0f}, VolumeCase{"Silent", 0, 0.0f},
                                         VolumeCase{"AboveRangeIsFull", 400, 1.0f},
                                         VolumeCase{"BelowRangeIsSilent", -3, 0.0f},
                                         VolumeCase{"Half", 128, Mixer::Gain(128)},
                                         VolumeCase{"Low", 16, Mixer::Gain(16)}),
                         [](const testing::TestParamInfo<VolumeCase>& info) { return std::string(info.param.name); });

TEST(Mixer, VolumeZeroSilencesStreamedMusic) {
    Mixer m;
    const int id = m.Load(EncodeOgg(TuneSamples(10000, 2, Mixer::kRate), 2, Mixer::kRate), true);
    m.SetVolume(id, 0);
    m.Play(id, false);
    EXPECT_TRUE(AllZero(Render(m, 4000, 1000)));
    EXPECT_TRUE(m.IsPlaying(id));
}

TEST(Mixer, LoudVoicesClipInsteadOfWrappingAround) {
    Mixer m;
    const int up = m.Load(MakeWave(std::vector<int16_t>(200, 30000), 1, Mixer::kRate), false);
    const int down = m.Load(MakeWave(std::vector<int16_t>(200, -30000), 1, Mixer::kRate), false);
    m.Play(up, false);
    m.Play(up, false);
    // Two voices of 30000 add up to 60000, which must clamp to 32767 rather than wrap to a
    // negative number.
    std::vector<int16_t> out = Render(m, 100, 100);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int16_t s) { return s == 32767; }));
    m.Play(down, false);
    m.Play(down, false);
    m.Play(down, false);
    out = Render(m, 100, 100);  // 2 × 30000 − 3 × 30000
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int16_t s) { return s == -30000; }));
    // Stopping the first sound removes both of its voices and leaves three voices of -30000, which
    // sum below the int16 range and clamp to -32768.
    m.Stop(up);
    out = Render(m, 10, 10);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int16_t s) { return s == -32768; }));
}

// ---------------------------------------------------------------------------------------------
// One-shot end and Stop, in memory and streamed

struct SoundCase {
    const char* name;
    bool streamed;
    friend void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.name; }
};

// Each case runs once with a streamed mono Ogg and once with an in-memory stereo WAV of the same
// length in frames.
class EndAndStop : public testing::TestWithParam<SoundCase> {
protected:
    static constexpr int kFrames = 9000;
    int Load(Mixer& m) {
        if (GetParam().streamed) return m.Load(EncodeOgg(TuneSamples(kFrames, 1, Mixer::kRate), 1, Mixer::kRate), true);
        // The counting starts at 1, so no frame of this sound is zero and any silence comes from
        // the mixer.
        return m.Load(MakeWave(CountingSamples(kFrames, 2, 1), 2, Mixer::kRate), false);
    }
};

TEST_P(EndAndStop, OneShotEndsAtTheLastSample) {
    Mixer m;
    const int id = Load(m);
    ASSERT_GE(id, 1);
    m.Play(id, false);
    // One frame short of the end, the sound must still be playing; the next single frame ends it.
    const std::vector<int16_t> out = Render(m, kFrames - 1, 1000);
    EXPECT_FALSE(AllZero(out));
    EXPECT_TRUE(m.IsPlaying(id));
    Render(m, 1, 1);
    EXPECT_FALSE(m.IsPlaying(id));
    EXPECT_TRUE(AllZero(Render(m, 2000, 1000)));
}

TEST_P(EndAndStop, OneShotEndingInsideAMixLeavesSilenceAfterIt) {
    Mixer m;
    const int id = Load(m);
    m.Play(id, false);
    // A single Mix call longer than the sound, so the end falls inside one call.
    const std::vector<int16_t> out = Render(m, kFrames + 500, kFrames + 500);
    EXPECT_FALSE(m.IsPlaying(id));
    EXPECT_TRUE(std::all_of(out.begin() + kFrames * 2, out.end(), [](int16_t s) { return s == 0; }));
    // At least one of the last three frames must sound, which shows the output was not cut short
    // before the end.
    EXPECT_NE(out[(kFrames - 1) * 2] | out[(kFrames - 2) * 2] | out[(kFrames - 3) * 2], 0);
}

TEST_P(EndAndStop, StopSilencesAtOnce) {
    Mixer m;
    const int id = Load(m);
    // Two looped voices, so the check shows that Stop ends every voice of the sound at once.
    m.Play(id, true);
    m.Play(id, true);
    EXPECT_FALSE(AllZero(Render(m, 1500, 500)));
    m.Stop(id);
    EXPECT_FALSE(m.IsPlaying(id));
    EXPECT_TRUE(AllZero(Render(m, 3000, 1000)));
}

INSTANTIATE_TEST_SUITE_P(Mixer, EndAndStop, testing::Values(SoundCase{"InMemory", false}, SoundCase{"Streamed", true}),
                         [](const testing::TestParamInfo<SoundCase>& info) { return std::string(info.param.name); });

TEST(Mixer, LoopedPlayNeverEnds) {
    Mixer m;
    const int id = m.Load(MakeWave(CountingSamples(300, 1, 1), 1, Mixer::kRate), false);
    m.Play(id, true);
    Render(m, 5000, 512);
    EXPECT_TRUE(m.IsPlaying(id));
}

// ---------------------------------------------------------------------------------------------
// Loading

TEST(Mixer, ValidFilesGetIdsCountingFromOne) {
    Mixer m;
    EXPECT_EQ(m.Load(MakeWave(CountingSamples(100, 1), 1, 44100), false), 1);
    EXPECT_EQ(m.Load(EncodeOgg(TuneSamples(5000, 2, 44100), 2, 44100), true), 2);
    EXPECT_EQ(m.Load(EncodeOgg(TuneSamples(5000, 2, 44100), 2, 44100), false), 3);
    // A refused file does not use up an id: the next valid load still gets 4.
    EXPECT_EQ(m.Load({1, 2, 3}, false), -1);
    EXPECT_EQ(m.Load(MakeWave(CountingSamples(100, 2), 2, 44100), true), 4);  // a WAV is decoded whole
}

std::vector<uint8_t> Cut(std::vector<uint8_t> b, size_t keep) {
    b.resize(std::min(keep, b.size()));
    return b;
}
// Writes the value little-endian, the byte order of RIFF fields.
std::vector<uint8_t> Poke32(std::vector<uint8_t> b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
    return b;
}
std::vector<uint8_t> Poke16(std::vector<uint8_t> b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
    return b;
}

struct BadCase {
    std::string name;
    std::vector<uint8_t> bytes;
};

std::vector<BadCase> BadFiles() {
    // With data at 44, the RIFF size is at 4, the fmt size at 16, the format tag at 20, the
    // channel count at 22, the rate at 24, the bits per sample at 34 and the data size at 40.
    const std::vector<uint8_t> wav = MakeWave(CountingSamples(400, 2), 2, 44100);  // data at 44
    const std::vector<uint8_t> ogg = EncodeOgg(TuneSamples(8000, 2, 44100), 2, 44100);
    std::vector<uint8_t> garbage(3000);
    // A repeating byte pattern that is the same on every run, so failures can be reproduced.
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = uint8_t(i * 37 + 11);
    std::vector<uint8_t> oggGarbage = garbage;
    // The Ogg magic makes the file look like an Ogg to the loader, which must then refuse the
    // garbage that follows.
    std::memcpy(oggGarbage.data(), "OggS", 4);
    std::vector<uint8_t> wavGarbage = garbage;
    std::memcpy(wavGarbage.data(), "RIFF\xf0\x0b\0\0WAVE", 12);
    std::vector<uint8_t> oggBodyFlipped = ogg;
    // Bytes 30 to 399 are flipped, corrupting the file after the first page header while keeping
    // its start.
    for (size_t i = 30; i < 400 && i < oggBodyFlipped.size(); ++i) oggBodyFlipped[i] ^= 0x5a;
    return {
        {"Empty", {}},
        {"Garbage", garbage},
        {"TooShortForAnyHeader", {'R', 'I', 'F', 'F', 0}},
        {"WaveHeaderOnly", Cut(wav, 12)},
        {"WaveCutInsideFmt", Cut(wav, 30)},
        {"WaveCutInsideData", Cut(wav, wav.size() - 100)},
        {"WaveDataClaimsMoreThanTheFile", Poke32(wav, 40, 1u << 30)},
        {"WaveRiffClaimsMoreThanTheFile", Poke32(wav, 4, 0x7ffffff0u)},
        {"WaveFmtClaimsMoreThanTheFile", Poke32(wav, 16, 0xfffffff0u)},
        {"WaveNoChannels", Poke16(wav, 22, 0)},
        {"WaveRateZero", Poke32(wav, 24, 0)},
        {"WaveRateAbsurd", Poke32(wav, 24, 0xffffffffu)},
        {"WaveTwelveBitSamples", Poke16(wav, 34, 12)},
        {"WaveUnknownEncoding", Poke16(wav, 20, 0x1234)},
        {"WaveWithoutData", Cut(Poke32(wav, 4, 28), 36)},
        {"WaveGarbageChunks", wavGarbage},
        {"OggMagicThenGarbage", oggGarbage},
        {"OggCutInsideHeaders", Cut(ogg, 200)},
        {"OggHeadersDamaged", oggBodyFlipped},
    };
}

class BadBytes : public testing::TestWithParam<bool> {};

TEST_P(BadBytes, AreRefused) {
    Mixer m;
    for (const BadCase& c : BadFiles()) {
        // Each bad file is tried both streamed and in memory, as chosen by the parameter.
        EXPECT_EQ(m.Load(c.bytes, GetParam()), -1) << c.name;
    }
    // The refusals left nothing behind: the next good file is still sound 1.
    EXPECT_EQ(m.Load(MakeWave(CountingSamples(10, 1), 1, 44100), GetParam()), 1);
}

INSTANTIATE_TEST_SUITE_P(Mixer, BadBytes, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Streamed") : std::string("InMemory");
                         });

TEST(Mixer, EffectsAtAnotherRateAreConvertedToTheMixerRate) {
    for (int rate : {22050, 11025, 48000}) {
        // A tenth of a second at any source rate converts to 4410 frames at the mixer rate.
        const int frames = rate / 10;  // a tenth of a second
        Mixer m;
        std::vector<int16_t> tone;
        // Every value lies between 8000 and 12900, so any output sample below 4000 means a gap in
        // the converted sound.
        for (int i = 0; i < frames; ++i) tone.push_back(int16_t(8000 + (i % 50) * 100));
        const int wav = m.Load(MakeWave(tone, 1, rate), false);
        ASSERT_GE(wav, 1) << rate;
        m.Play(wav, false);
        // Rendering stops 100 frames before the converted end, and the next 200 frames cross it.
        const std::vector<int16_t> out = Render(m, Mixer::kRate / 10 - 100, 441);
        EXPECT_TRUE(m.IsPlaying(wav)) << rate;
        EXPECT_GT(*std::min_element(out.begin() + 2000, out.end()), 4000) << rate;  // no gaps
        Render(m, 200, 200);
        EXPECT_FALSE(m.IsPlaying(wav)) << rate;
    }
}

TEST(Mixer, OggEffectsAtAnotherRateAreConvertedToo) {
    Mixer m;
    // 2205 frames at 22050 Hz become 4410 at the mixer rate: still playing after 4300 frames,
    // ended after 4500.
    const int id = m.Load(EncodeOgg(TuneSamples(2205, 1, 22050), 1, 22050), false);
    ASSERT_GE(id, 1);
    m.Play(id, false);
    Render(m, 4300, 1000);
    EXPECT_TRUE(m.IsPlaying(id));
    Render(m, 200, 200);
    EXPECT_FALSE(m.IsPlaying(id));
}

TEST(Mixer, StreamedMusicMustRunAtTheMixerRate) {
    Mixer m;
    EXPECT_EQ(m.Load(EncodeOgg(TuneSamples(5000, 2, 22050), 2, 22050), true), -1);
}

// ---------------------------------------------------------------------------------------------
// Ids

TEST(Mixer, InvalidIdsAreIgnoredByEveryCall) {
    Mixer m;
    const int id = m.Load(MakeWave(CountingSamples(1000, 1, 1), 1, Mixer::kRate), false);
    m.Play(id, true);
    // Zero, negative numbers, the id one past the last loaded sound and a very large number.
    for (int bad : {0, -1, -99, id + 1, 1 << 30}) {
        m.Play(bad, true);
        m.Stop(bad);
        m.SetLoopStart(bad, 10);
        m.SetVolume(bad, 0);
        EXPECT_FALSE(m.IsPlaying(bad)) << bad;
    }
    EXPECT_TRUE(m.IsPlaying(id));
    const std::vector<int16_t> out = Render(m, 1000, 1000);
    // The valid looped sound is neither stopped, silenced nor moved by the calls with bad ids, so
    // frame j still holds j + 1.
    for (int j = 0; j < 1000; ++j) ASSERT_EQ(out[size_t(j) * 2], j + 1);
    // A null buffer or a negative frame count must be ignored without writing anything.
    m.Mix(nullptr, 100);
    m.Mix(nullptr, -5);
}

}  // namespace
