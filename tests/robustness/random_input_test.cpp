// Every reader of outside bytes and the floor builder take thousands of random inputs (a fixed
// seed, so a failure repeats): garbage gives defaults or a refusal, never a crash or a read
// outside a buffer. Run under the sanitizers in CI, where a stray read is an error.
#include <cstdio>
#include <random>

#include "floors/floor_start.h"
#include "floors/legend.h"
#include "floors/user_floor_file.h"
#include "floors/user_floor_text.h"
#include "input/replay.h"
#include "kit/archive.h"
#include "kit/mixer.h"
#include "play_test.h"
#include "storage/storage.h"

namespace {

// Returns between 0 and maxSize bytes (both ends possible, so an empty input occurs), each byte
// the low 8 bits of one draw.
std::vector<uint8_t> RandomBytes(std::mt19937& rng, size_t maxSize) {
    std::vector<uint8_t> b(std::uniform_int_distribution<size_t>(0, maxSize)(rng));
    for (uint8_t& x : b) x = static_cast<uint8_t>(rng());
    return b;
}

// Random bytes that start like the real thing, so the readers get past their first check.
std::vector<uint8_t> WithPrefix(std::mt19937& rng, const std::vector<uint8_t>& prefix, size_t maxSize) {
    // The prefix comes first, followed by 0 to maxSize random bytes, so the result is never
    // shorter than the prefix.
    std::vector<uint8_t> b = prefix;
    const std::vector<uint8_t> tail = RandomBytes(rng, maxSize);
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
}

}  // namespace

TEST(RandomInput, SettingsRecordsTakeAnyBytes) {
    std::mt19937 rng(1);
    for (int i = 0; i < 5000; ++i) {
        std::vector<uint8_t> b = RandomBytes(rng, 200);
        if (b.size() >= 4 && i % 2) b[0] = 99, b[1] = b[2] = b[3] = 0;   // a valid marker half the time
        ScreenSettings screen;
        ConfigRecord config;
        ProgressRecord progress;
        // The size is taken before padding, so the decoders are told the true length. For example,
        // 10 random bytes give size 10 in a 136-byte buffer whose bytes 10 to 135 are zero.
        const long size = static_cast<long>(b.size());
        b.resize(std::max<size_t>(b.size(), 136));   // decoders read only what size says is there
        DecodeScreen(b.data(), size, screen);
        DecodeConfig(b.data(), size, config);
        // When a config decodes, every action mask must be a single bit from 0x10 to 0x8000; (m &
        // (m - 1)) == 0 holds only for one set bit or zero, and the lower bound rules out zero.
        if (DecodeConfig(b.data(), size, config)) {
            for (int32_t m : config.actionMask) ASSERT_TRUE(m >= 0x10 && m <= 0x8000 && (m & (m - 1)) == 0);
        }
        DecodeProgress(b.data(), size, progress);
        UserFloorRecord floor;
        DecodeUserFloor(b.data(), size, floor);
        // Whatever the bytes, the decoded floor's marker must be one of the two known values.
        ASSERT_TRUE(floor.marker == kUserFloorValid || floor.marker == kUserFloorInvalid);
    }
}

TEST(RandomInput, ArchivesTakeAnyBytes) {
    std::mt19937 rng(2);
    const std::vector<uint8_t> magic(kit::kArchiveMagic, kit::kArchiveMagic + 8);
    for (int i = 0; i < 3000; ++i) {
        // Odd rounds begin with the 8 magic bytes so the reader goes on to its header and entry
        // table; even rounds are wholly random.
        const std::vector<uint8_t> b = i % 2 ? WithPrefix(rng, magic, 400) : RandomBytes(rng, 400);
        std::FILE* f = std::tmpfile();
        // An empty input writes nothing and leaves the temporary file empty.
        if (!b.empty()) std::fwrite(b.data(), 1, b.size(), f);
        kit::Archive archive;
        std::string why;
        if (kit::OpenArchive(f, HOROTAMU_ARCHIVE_KEY, archive, why)) {
            for (const kit::ArchiveEntry& e : archive.entries) {
                // The sum is made in 64 bits so that a large offset plus size cannot wrap before
                // it is compared with the file size.
                ASSERT_LE(static_cast<uint64_t>(e.offset) + e.size, archive.fileSize);
                // The buffer is one byte larger than the entry, and the read must report exactly
                // e.size, so a read that returns more bytes than the entry holds fails here.
                std::vector<uint8_t> out(e.size + 1);
                ASSERT_EQ(kit::ReadArchiveEntry(f, HOROTAMU_ARCHIVE_KEY, e, out.data(), out.size()),
                          static_cast<long>(e.size));
            }
        }
        std::fclose(f);
    }
}

TEST(RandomInput, TextReadersTakeAnyText) {
    std::mt19937 rng(3);
    const std::string alphabet = "0123456789 +-LRUDBESCPAX#.~=*SGH\n;\r\t\xff";
    for (int i = 0; i < 5000; ++i) {
        std::string text(std::uniform_int_distribution<size_t>(0, 400)(rng), ' ');
        // Each character is drawn from the alphabet, so the texts mix digits, pad letters, map
        // glyphs, line ends and a high byte.
        for (char& c : text) c = alphabet[rng() % alphabet.size()];
        Replay replay;
        std::string error;
        if (ParseReplay(text, replay, error)) {
            // A replay that parses may not hold a step of zero or fewer frames.
            for (const ReplayStep& s : replay.steps) ASSERT_GT(s.frames, 0);
        }
        std::array<uint8_t, 315> map{};
        ParseTextMap(text, map, error);
        UserFloorRecord r;
        RecordOfText(text, r, error);
    }
}

TEST(RandomInput, SoundBytesAreRefusedOrPlayed) {
    std::mt19937 rng(4);
    kit::Mixer mixer;
    const std::vector<uint8_t> riff = {'R', 'I', 'F', 'F'};
    const std::vector<uint8_t> ogg = {'O', 'g', 'g', 'S'};
    std::vector<int16_t> out(2 * 256);
    for (int i = 0; i < 400; ++i) {
        const std::vector<uint8_t> b = WithPrefix(rng, i % 2 ? riff : ogg, 300);
        // An id above zero means the bytes were taken; only those are played, mixed for 256 and
        // stopped.
        const int id = mixer.Load(b, i % 4 == 1);
        if (id > 0) {
            mixer.Play(id, true);
            mixer.Mix(out.data(), 256);
            mixer.Stop(id);
        }
    }
}

using RandomFloors = PlayTest;

TEST_F(RandomFloors, AnyMapBuildsAndPlaysWithoutLeavingTheGrid) {
    std::mt19937 rng(5);
    Run("", 8);   // the game loaded, on the title
    for (int i = 0; i < 300; ++i) {
        std::array<uint8_t, 315> map{};
        // About one cell in four is a full random byte; the rest fall in 0 to 79.
        for (uint8_t& c : map) c = static_cast<uint8_t>(rng() % 4 == 0 ? rng() : rng() % 80);
        StartFloorWithMap(game, map.data());
        for (int f = 0; f < 150; ++f) {
            // The low 8 bits of each draw are folded in as that frame's input.
            FoldInput(game.input, static_cast<int32_t>(rng() & 0xFF));
            UpdatePlay(game);
            // Until it is caught or clears the floor, the player must stay strictly inside the
            // border: columns 1 to kColumns - 2 and rows 1 to kRows - 2.
            ASSERT_TRUE(game.player.state == kOutCaught || game.player.state == kOutCleared ||
                        (ColumnOf(game.player.x) > 0 && ColumnOf(game.player.x) < kColumns - 1 &&
                         RowOf(game.player.y) > 0 && RowOf(game.player.y) < kRows - 1))
                << "map " << i << " frame " << f << " at " << game.player.x << ", " << game.player.y;
        }
    }
}
