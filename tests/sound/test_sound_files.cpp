// The files the sound generator writes into game_files: every effect and tune the game loads,
// played through the game's mixer, with seamless loops, sane levels and the same bytes every run.
#include <SDL.h>
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "kit/mixer.h"

namespace fs = std::filesystem;

namespace {

// These are the .wav basenames under GAME_FILES_DIR/sound. The generator test also compares each
// one byte for byte.
const char* const kEffects[] = {
    "vok_menu_001", "vok_menu_002", "vok_shot_001", "vok_ice_001",  "vok_ice_002",  "cursor18",     "vok_hit_001",
    "vok_break_001", "clock01",     "open15",       "pyoro21",      "buble00",      "vok_fire_001", "cursor14",
    "vok_fire_002", "fire00",       "vok_hit_002",  "vok_fire_003", "fall05",       "freeze02",     "vok_warp_001",
    "vok_open_001", "warp01",       "vok_ice_003",  "vok_open_002",
};

struct Tune {
    const char* name;
    int loopMs;  // -1: played once
};

// Only kib_fanfare008 is played once. LoopedTunes drops it from the seam test.
const Tune kTunes[] = {
    {"ramev-dungeon04", 15510}, {"kib_forest004", 3720},    {"kib_cave014", 250},
    {"kib_cave016", 250},       {"ramev-dungeon08", 10265}, {"kib_battle061", 3080},
    {"kib_comical009", 9960},   {"kib_fanfare007", 5400},   {"kib_fanfare008", -1},
};

fs::path EffectPath(const char* name) { return fs::path(GAME_FILES_DIR) / "sound" / (std::string(name) + ".wav"); }
fs::path TunePath(const char* name) { return fs::path(GAME_FILES_DIR) / "bgm" / (std::string(name) + ".ogg"); }

// An unreadable or missing file yields an empty vector. The effect test asserts against that, and
// the generator test compares it as bytes.
std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Decodes a whole Ogg file to interleaved 16-bit samples.
struct Decoded {
    int channels = 0;
    long rate = 0;
    std::vector<int16_t> samples;
    // A failed decode leaves channels at 0, and this guard then returns 0 rather than dividing by
    // zero.
    size_t Frames() const { return channels ? samples.size() / channels : 0; }
};

Decoded DecodeOgg(const fs::path& path) {
    Decoded d;
    OggVorbis_File vf;
    // On an open failure the result stays empty with channels 0. Callers catch that by asserting
    // two channels.
    if (ov_fopen(path.c_str(), &vf) != 0) return d;
    const vorbis_info* info = ov_info(&vf, -1);
    d.channels = info->channels;
    d.rate = info->rate;
    // ov_pcm_total counts frames per channel, so it is multiplied by channels to give interleaved
    // samples.
    d.samples.reserve(static_cast<size_t>(ov_pcm_total(&vf, -1)) * d.channels);
    char buffer[16384];
    int section = 0;
    for (;;) {
        // The arguments ask for little-endian, 2-byte, signed samples. The return value is a byte
        // count, so got / 2 samples are appended. Both 0 (end of file) and negative values
        // (errors) end the loop.
        const long got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section);
        if (got <= 0) break;
        const auto* s = reinterpret_cast<const int16_t*>(buffer);
        d.samples.insert(d.samples.end(), s, s + got / 2);
    }
    ov_clear(&vf);
    return d;
}

class EffectFile : public ::testing::TestWithParam<const char*> {};

TEST_P(EffectFile, IsAShortCleanWaveTheMixerLoads) {
    const std::vector<uint8_t> bytes = ReadBytes(EffectPath(GetParam()));
    ASSERT_FALSE(bytes.empty()) << EffectPath(GetParam());

    SDL_AudioSpec wav;
    Uint8* data = nullptr;
    Uint32 length = 0;
    // freesrc=1 lets SDL close the memory stream. length is in bytes, and the samples are copied
    // out before SDL_FreeWAV releases them.
    ASSERT_NE(SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, &wav, &data, &length),
              nullptr)
        << SDL_GetError();
    const std::vector<int16_t> pcm(reinterpret_cast<int16_t*>(data), reinterpret_cast<int16_t*>(data) + length / 2);
    SDL_FreeWAV(data);
    EXPECT_EQ(wav.freq, 44100);
    EXPECT_EQ(wav.format, AUDIO_S16LSB);
    EXPECT_EQ(wav.channels, 1);
    // More than 441 samples means the sound is longer than 10 ms. The cap is 66150 samples.
    ASSERT_GT(pcm.size(), 441u);
    EXPECT_LE(pcm.size(), 44100u * 3 / 2);  // at most 1.5 s

    // No click where it starts or stops, no clipping, and loud enough to hear.
    EXPECT_LE(std::abs(pcm.front()), 328);
    EXPECT_LE(std::abs(pcm.back()), 328);
    int peak = 0;
    for (int16_t v : pcm) peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_GE(peak, 32768 / 5);
    EXPECT_LE(peak, 32768 * 6 / 10);

    kit::Mixer mixer;
    // An id of 1 or more counts as accepted. Effects are loaded with false and tunes with true.
    EXPECT_GE(mixer.Load(bytes, false), 1);
}

INSTANTIATE_TEST_SUITE_P(Sound, EffectFile, ::testing::ValuesIn(kEffects),
                         [](const auto& info) { return std::string(info.param); });

// gtest test names allow only letters, digits and underscores, so "ramev-dungeon04" becomes
// "ramev_dungeon04".
std::string TuneName(const ::testing::TestParamInfo<Tune>& info) {
    std::string n = info.param.name;
    std::replace(n.begin(), n.end(), '-', '_');
    return n;
}

class TuneFile : public ::testing::TestWithParam<Tune> {};

TEST_P(TuneFile, IsAStereoOggTheMixerStreams) {
    const Tune& t = GetParam();
    const Decoded d = DecodeOgg(TunePath(t.name));
    ASSERT_EQ(d.channels, 2) << TunePath(t.name);
    EXPECT_EQ(d.rate, 44100);
    const double seconds = static_cast<double>(d.Frames()) / 44100.0;
    if (t.loopMs >= 0) {
        EXPECT_GE(seconds, 40.0);
        EXPECT_LE(seconds, 120.0);
    } else {
        EXPECT_GE(seconds, 2.0);
        EXPECT_LE(seconds, 10.0);
    }
    int peak = 0;
    double sum = 0.0;
    for (int16_t v : d.samples) {
        peak = std::max(peak, std::abs(static_cast<int>(v)));
        sum += static_cast<double>(v) * v;
    }
    EXPECT_LE(peak, 32768 * 7 / 10);  // headroom for the effects on top
    // This is the RMS over both channels together, and it must be at least 5% of full scale (about
    // 1638).
    EXPECT_GE(std::sqrt(sum / d.samples.size()), 32768 * 0.05);

    kit::Mixer mixer;
    EXPECT_GE(mixer.Load(ReadBytes(TunePath(t.name)), true), 1);
}

INSTANTIATE_TEST_SUITE_P(Sound, TuneFile, ::testing::ValuesIn(kTunes), TuneName);

class LoopedTune : public ::testing::TestWithParam<Tune> {};

TEST_P(LoopedTune, LoopsWithoutAJumpAtTheSeam) {
    const Tune& t = GetParam();
    const Decoded d = DecodeOgg(TunePath(t.name));
    ASSERT_EQ(d.channels, 2);
    const size_t frames = d.Frames();
    // The value is widened before multiplying. Integer division truncates, so 10265 ms gives frame
    // 452686, the same frame the notation test expects. The assert keeps the 4410-frame (0.1 s)
    // comparison window inside the decoded data.
    const size_t loopStart = static_cast<size_t>(int64_t{t.loopMs} * 44100 / 1000);
    ASSERT_LT(loopStart + 4410, frames);

    kit::Mixer mixer;
    const int id = mixer.Load(ReadBytes(TunePath(t.name)), true);
    ASSERT_GE(id, 1);
    // The loop start is set before Play(id, true), so playback wraps to it. The output is compared
    // directly with the decoded samples, allowing a difference of up to 64.
    mixer.SetLoopStart(id, t.loopMs);
    mixer.SetVolume(id, 255);
    mixer.Play(id, true);
    // Mixing runs 0.1 s past the end so the output crosses the seam. It goes in chunks of up to
    // 4096 frames, each frame being two interleaved samples, hence the done * 2 offset.
    const size_t total = frames + 4410;
    std::vector<int16_t> out(total * 2);
    for (size_t done = 0; done < total;) {
        const size_t n = std::min<size_t>(4096, total - done);
        mixer.Mix(out.data() + done * 2, static_cast<int>(n));
        done += n;
    }

    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        auto at = [&](size_t frame) { return static_cast<int>(out[frame * 2 + c]); };
        int nearby = 0;
        // This is the largest step within 0.05 s before and after the end. The wrap from frames -
        // 1 to frames must not exceed it.
        for (size_t i = frames - 2205; i + 1 < frames; ++i) nearby = std::max(nearby, std::abs(at(i + 1) - at(i)));
        for (size_t i = frames; i < frames + 2205; ++i) nearby = std::max(nearby, std::abs(at(i + 1) - at(i)));
        EXPECT_LE(std::abs(at(frames) - at(frames - 1)), nearby);
        // And what follows the end is the loop section, from its first sample.
        int worst = 0;
        for (size_t k = 0; k < 4410; ++k) {
            // Output frame frames + k must match decoded frame loopStart + k, within 64 steps.
            worst = std::max(worst, std::abs(at(frames + k) - d.samples[(loopStart + k) * 2 + c]));
        }
        EXPECT_LE(worst, 64);
    }
}

std::vector<Tune> LoopedTunes() {
    std::vector<Tune> out;
    for (const Tune& t : kTunes) {
        if (t.loopMs >= 0) out.push_back(t);
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Sound, LoopedTune, ::testing::ValuesIn(LoopedTunes()), TuneName);

// A scratch folder removed at the end of the test.
struct ScratchDir {
    fs::path path;
    explicit ScratchDir(const std::string& name)
        : path(fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

int RunGenerator(const fs::path& assets, const fs::path& out, const fs::path& stamp, const fs::path& log) {
    // The generator takes the asset folder, the output folder and a stamp path, and its stderr is
    // written to log. The return value is std::system's status, where 0 means success.
    const std::string command = std::string("\"") + ASSETGEN_SOUND + "\" \"" + assets.string() + "\" \"" +
                                out.string() + "\" \"" + stamp.string() + "\" 2>\"" + log.string() + "\"";
    return std::system(command.c_str());
}

TEST(Generator, GivesTheSameBytesFromTheSameSources) {
    ScratchDir dir("sound_again");
    // The files are rebuilt from ASSETS_DIR into the scratch folder, and every effect and tune is
    // then compared with the copy in GAME_FILES_DIR.
    ASSERT_EQ(RunGenerator(ASSETS_DIR, dir.path / "game_files", dir.path / "stamp", dir.path / "log"), 0);
    EXPECT_TRUE(fs::exists(dir.path / "stamp"));
    for (const char* name : kEffects) {
        EXPECT_EQ(ReadBytes(dir.path / "game_files" / "sound" / (std::string(name) + ".wav")),
                  ReadBytes(EffectPath(name)))
            << name;
    }
    for (const Tune& t : kTunes) {
        EXPECT_EQ(ReadBytes(dir.path / "game_files" / "bgm" / (std::string(t.name) + ".ogg")), ReadBytes(TunePath(t.name)))
            << t.name;
    }
}

TEST(Generator, StopsWithTheFaultyLineAndNoStamp) {
    ScratchDir dir("sound_broken");
    fs::create_directories(dir.path / "assets");
    // Only the sound assets are copied. One line is then appended to a tune score, so the run must
    // fail on it, naming the file and the same "bar check failed" reason the parser gives.
    fs::copy(fs::path(ASSETS_DIR) / "sound", dir.path / "assets" / "sound", fs::copy_options::recursive);
    {
        std::ofstream score(dir.path / "assets" / "sound" / "music" / "kib_cave014.txt", std::ios::app);
        score << "mel: c4 |\n";  // a quarter note too many before a bar line
    }
    const int status = RunGenerator(dir.path / "assets", dir.path / "game_files", dir.path / "stamp", dir.path / "log");
    EXPECT_NE(status, 0);
    // The run must fail without writing the stamp.
    EXPECT_FALSE(fs::exists(dir.path / "stamp"));
    std::ifstream log(dir.path / "log");
    const std::string message((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(message.find("kib_cave014.txt"), std::string::npos) << message;
    EXPECT_NE(message.find("bar check failed"), std::string::npos) << message;
}

}  // namespace
