// Files a player (or a damaged disk) can put where the game reads: a picture whose chunks lie
// about their length, settings with values no screen would write, a FIFO, a folder or a device
// in a file's place, an 8 GiB sparse user floor, an old log, a replay whose frames overflow.
// Each case says what the player is owed: refused or mended at once, named in the log, nothing
// lost. (A case that hung would be stopped by the test's time limit.)
#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <regex>

#include "app/main_loop.h"
#include "bytes.h"
#include "floors/user_floor_file.h"
#include "headless_test.h"
#include "input/input.h"
#include "input/replay.h"
#include "kit/archive.h"
#include "kit/kit.h"
#include "storage/storage.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty vector rather than an error.
std::vector<uint8_t> FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The 130-byte picture a player met: a right header (64 x 136), then image data that claims
// 0x7e0001ec bytes where the file ends 89 bytes later.
std::vector<uint8_t> IdatPastEnd() { return FileBytes(fs::path(TEST_DIR) / "fixtures/idat_past_end.png"); }

// A real 4 x 3 PNG from the game's own writer, cut into its chunks (the signature first).
struct Chunk {
    std::string name;
    std::vector<uint8_t> bytes;   // length, name, data and CRC
};

// The process id in the temporary name keeps test processes running at the same time from sharing
// one file. The file is removed as soon as its bytes are read.
std::vector<Chunk> RealChunks() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 3, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0xFF336699u);
    const fs::path path = fs::temp_directory_path() / ("horotamu-chunks-" + std::to_string(::getpid()) + ".png");
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    const std::vector<uint8_t> b = FileBytes(path);
    fs::remove(path);
    // Chunk 0 is the 8-byte signature, so c[1] is the header chunk. Its 13 data bytes plus 12
    // bytes of framing end it at byte 8 + 25 = 33. A chunk inserted at index 2 therefore starts at
    // byte 33, the offset the refusals name.
    std::vector<Chunk> chunks{{"signature", {b.begin(), b.begin() + 8}}};
    for (size_t at = 8; at + 12 <= b.size();) {
        // PNG lengths are big-endian. Only the first byte needs the explicit uint32_t, because the
        // shifted bytes after it stay within int.
        const uint32_t length = uint32_t{b[at]} << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
        chunks.push_back({std::string(b.begin() + at + 4, b.begin() + at + 8),
                          {b.begin() + at, b.begin() + at + 12 + length}});
        // Each chunk spans its 4-byte length, 4-byte name, data and 4-byte CRC, so the next one
        // starts 12 + length bytes on.
        at += 12 + length;
    }
    return chunks;
}

// A chunk of the given name and data (the CRC is not checked before decoding).
Chunk MakeChunk(const std::string& name, std::vector<uint8_t> data) {
    // Only the lowest byte of the big-endian length is written, so the data must stay under 256
    // bytes. The CRC is four zero bytes.
    std::vector<uint8_t> b = {0, 0, 0, static_cast<uint8_t>(data.size())};
    b.insert(b.end(), name.begin(), name.end());
    b.insert(b.end(), data.begin(), data.end());
    b.insert(b.end(), 4, 0);
    return {name, b};
}

std::vector<uint8_t> Join(const std::vector<Chunk>& chunks) {
    std::vector<uint8_t> out;
    // The signature chunk comes first in every list built here, so joining in order gives a whole
    // file.
    for (const Chunk& c : chunks) out.insert(out.end(), c.bytes.begin(), c.bytes.end());
    return out;
}

// The real chunks with `edit` applied.
std::vector<uint8_t> Edited(const std::function<void(std::vector<Chunk>&)>& edit) {
    // Every call writes and splits a new picture, so no two cases share chunk lists.
    std::vector<Chunk> chunks = RealChunks();
    edit(chunks);
    return Join(chunks);
}

size_t IndexOf(const std::vector<Chunk>& chunks, const std::string& name) {
    for (size_t i = 0; i < chunks.size(); ++i)
        if (chunks[i].name == name) return i;
    // A missing name gives chunks.size(), one past the last index.
    return chunks.size();
}

class HostileFiles : public HeadlessTest {
protected:
    std::string Log() {
        // Ending the kit closes the log, so the file is complete when read. Anything after this
        // that needs the kit must start it again.
        kit::End();   // the log is closed with the kit
        return Text(ReadBytes(UserFile("save_files/Log.txt")));
    }
    void MakeFifo(const fs::path& path) {
        fs::create_directories(path.parent_path());
        // The FIFO is readable and writable by its owner only. A failure reports the system's
        // reason.
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << std::strerror(errno);
    }
};

}  // namespace

// ---- Pictures ---------------------------------------------------------------------------------

TEST_F(HostileFiles, DamagedPicturesAreRefusedBeforeTheDecoderSeesThem) {
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        // A refusal is a piece of text the load failure must contain, not the whole message.
        const char* refusal;   // nullptr: the picture loads
    } cases[] = {
        {"image data claiming 2 GB in a 130-byte file", IdatPastEnd(),
         "chunk IDAT at byte 33 claims 2113929708 bytes, but the file ends 89 bytes later"},
        {"the real picture", Edited([](auto&) {}), nullptr},
        {"cut before its end chunk", Edited([](auto& c) { c.pop_back(); }), "no end chunk (IEND)"},
        {"cut inside its image data",
         Edited([](auto& c) {
             const size_t i = IndexOf(c, "IDAT");
             // Cutting 6 bytes drops the CRC and the last 2 data bytes. Dropping every later chunk
             // makes the file end inside the image data while its length field still claims the
             // full size.
             c[i].bytes.resize(c[i].bytes.size() - 6);
             c.resize(i + 1);
         }),
         "damaged: chunk IDAT at byte"},
        {"a chunk name that is not letters",
         Edited([](auto& c) { c.insert(c.begin() + 2, MakeChunk("t\x01Xt", {1, 2})); }), "no chunk name at byte 33"},
        {"a second header",
         Edited([](auto& c) { c.insert(c.begin() + IndexOf(c, "IDAT"), c[1]); }), "a second header chunk"},
        {"a palette after the image data",
         Edited([](auto& c) { c.insert(c.end() - 1, MakeChunk("PLTE", {0, 0, 0})); }), "palette chunk (PLTE) out of place"},
        {"image data split by another chunk",
         Edited([](auto& c) {
             const size_t i = IndexOf(c, "IDAT");
             // The text chunk goes right after the image data, then a copy of the image data after
             // that. Inserting after index i leaves c[i] as the original chunk, so the copy is of
             // the real data.
             c.insert(c.begin() + i + 1, MakeChunk("tEXt", {'a', 0, 'b'}));
             c.insert(c.begin() + i + 2, c[i]);
         }),
         "image data (IDAT) split"},
        {"no image data", Edited([](auto& c) { c.erase(c.begin() + IndexOf(c, "IDAT")); }), "no image data (IDAT)"},
        {"an unknown critical chunk",
         Edited([](auto& c) { c.insert(c.begin() + 2, MakeChunk("QQQQ", {1})); }), "unknown critical chunk QQQQ"},
        {"an ancillary chunk of its own, and bytes after the end",
         Edited([](auto& c) {
             // A lowercase first letter marks a chunk as ancillary in PNG, so the unknown zzZz
             // chunk may be skipped. The "tail" entry is two loose bytes after the end chunk, not
             // a chunk; the picture must still load.
             c.insert(c.begin() + 2, MakeChunk("zzZz", {1, 2, 3}));
             c.push_back({"tail", {'x', 'y'}});
         }),
         nullptr},
    };
    const fs::path root = scratch / "pictures";
    // Every case runs twice, as a loose file and inside the archive, and both must give the same
    // result.
    for (const bool archived : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (archived ? ", in game_files.dat" : ", in game_files"));
            fs::remove_all(root);
            fs::create_directories(root);
            if (archived) {
                // Inside the archive the picture is stored as p.png, yet it is loaded through the
                // same game_files/p.png path as the loose file.
                WriteBytes(root / "game_files.dat", kit::BuildArchive({{"p.png", c.bytes}}, HOROTAMU_ARCHIVE_KEY));
            } else {
                WriteBytes(root / "game_files/p.png", c.bytes);
            }
            kit::headless::SetRoot(root.string());
            // The kit is ended before the log folder is chosen and started again. Each case
            // therefore begins a log of its own.
            kit::End();
            kit::UseLogFolder("save_files");   // a log of this case alone
            ASSERT_EQ(kit::Start(kit::WindowSetup{}), 0);
            const int handle = kit::LoadImage("game_files/p.png");
            if (!c.refusal) {
                EXPECT_GT(handle, 0) << kit::LoadFailure();
                continue;
            }
            EXPECT_EQ(handle, -1);
            const std::string failure = kit::LoadFailure();
            // An rfind at position 0 is a prefix test: the failure must begin with the picture's
            // path and ": ".
            EXPECT_EQ(failure.rfind("game_files/p.png: ", 0), 0u) << failure;
            EXPECT_NE(failure.find(c.refusal), std::string::npos) << failure;
            const std::string log = Log();
            // The log must hold the whole failure after "cannot load ", ending its line.
            EXPECT_NE(log.find("cannot load " + failure + "\n"), std::string::npos) << log;
        }
    }
}

TEST_F(HostileFiles, ADamagedPictureInTheInstallShowsTheFailureScreenNamingIt) {
    const fs::path root = CopyGameFiles();
    // The damaged picture replaces the title background in a copy of the install. RunProgram must
    // then end with 1 and exactly one fatal line, naming the picture and where the log is.
    WriteBytes(root / "game_files/graph/menu/bg_title.png", IdatPastEnd());
    kit::headless::SetRoot(root.string());
    EXPECT_EQ(RunProgram(game), 1);
    const std::vector<std::string> fatal = kit::headless::FatalLines();
    ASSERT_EQ(fatal.size(), 1u);
    EXPECT_NE(fatal[0].find("game_files/graph/menu/bg_title.png: damaged: chunk IDAT"), std::string::npos) << fatal[0];
    EXPECT_NE(fatal[0].find(UserFile("save_files/Log.txt").string()), std::string::npos) << fatal[0];
    EXPECT_NE(Log().find("cannot load game_files/graph/menu/bg_title.png: damaged"), std::string::npos);
}

// ---- Settings out of range --------------------------------------------------------------------

TEST_F(HostileFiles, SettingsOutOfRangeAreMendedLoggedAndWrittenBackInRange) {
    // One progress record with four out-of-range values, each expected as its own log line below.
    // The offsets follow the record's layout as the comments name it.
    std::vector<uint8_t> progress(136, 0);
    progress[0] = 200;        // cleared-floor count
    progress[1 + 7] = 5;      // floor 7's flag
    progress[102 + 3] = 9;    // kind 3's flag
    progress[128] = 3;        // all-kinds-met flag
    progress[132] = 99;
    const struct {
        const char* file;
        std::vector<uint8_t> bytes;
        std::vector<const char*> logged;
        // The check runs twice: on the game after the start that mended the file, and on a game
        // that only reads the written-back files.
        std::function<void(const Game&)> check;
    } cases[] = {
        {"save_files/config.dat", Le({99, 0x08000000, 8, 0x10, 0x20, 0x40, 0x80, 0}),
         {"music volume level 134217728 is out of range 0..16; it gets 16"},
         [](const Game& g) { EXPECT_EQ(g.settings.config.musicVolumeLevel, 16); }},
        {"save_files/config.dat", Le({99, 1000, -5, 0x10, 0x20, 0x40, 0x80, 7}),
         {"music volume level 1000 is out of range 0..16; it gets 16",
          "effect volume level -5 is out of range 0..16; it gets 0",
          "frame-rate hidden flag 7 is out of range 0..1; it gets 1"},
         [](const Game& g) {
             EXPECT_EQ(g.settings.config.musicVolumeLevel, 16);
             EXPECT_EQ(g.settings.config.effectVolumeLevel, 0);
             EXPECT_EQ(g.settings.config.frameRateHidden, 1);
         }},
        {"save_files/config.dat", Le({99, INT32_MIN, INT32_MAX, 0x10, 0x20, 0x40, 0x80, -1}),
         {"music volume level -2147483648 is out of range 0..16; it gets 0",
          "effect volume level 2147483647 is out of range 0..16; it gets 16"},
         [](const Game& g) {
             EXPECT_EQ(g.settings.config.musicVolumeLevel, 0);
             EXPECT_EQ(g.settings.config.frameRateHidden, 0);
         }},
        {"save_files/screen.dat", Le({99, 7, -3}),
         {"window mode 7 is out of range 0..2; it gets 2", "scale -3 is out of range 0..3; it gets 0"},
         [](const Game& g) {
             EXPECT_EQ(g.settings.screen.windowMode, 2);
             EXPECT_EQ(g.settings.screen.scale, 0);
         }},
        {"save_files/save.dat", progress,
         {"cleared-floor count 200 is out of range 0..101; it gets 101",
          "floor 7 cleared flag 5 is out of range 0..1; it gets 1", "kind 3 met flag 9 is out of range 0..1; it gets 1",
          "all-kinds-met flag 3 is out of range 0..1; it gets 1"},
         [](const Game& g) {
             EXPECT_EQ(g.settings.progress.clearedCount, 101);
             EXPECT_EQ(g.settings.progress.floorCleared[7], 1);
             EXPECT_EQ(g.settings.progress.kindMet[3], 1);
             EXPECT_EQ(g.settings.progress.allKindsMet, 1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Only the case's own file exists, so the other two settings files fall back to their
        // defaults.
        fs::remove_all(userRoot / "save_files");
        WriteBytes(UserFile(c.file), c.bytes);
        game = Game{};
        // The whole start reads the three files and applies the volumes; Escape writes them back.
        const RunResult r = Run("3 -\n1 ESC\n", 10);
        EXPECT_EQ(r.outcome, FrameOutcome::kEndOrderly);
        c.check(game);
        const std::string log = Log();
        for (const char* line : c.logged)
            EXPECT_NE(log.find(std::string(c.file) + ": " + line), std::string::npos) << line << "\nin:\n" << log;
        // Read back: what was written is the mended record, and reads with no mend logged.
        kit::UseLogFolder("save_files");
        game = Game{};
        ReadScreenSettings(game);
        ReadConfig(game);
        ReadProgress(game);
        c.check(game);
        EXPECT_EQ(Log().find("out of range"), std::string::npos);
    }
}

// ---- Things that are not files, and files too large -------------------------------------------

TEST_F(HostileFiles, OnlyPlainFilesAreReadAndHugeOnesAreRefusedBySize) {
    const struct {
        const char* what;
        const char* file;   // under the user folder
        std::function<void(const fs::path&)> make;
        const char* logged;
    } cases[] = {
        {"a FIFO as screen.dat", "save_files/screen.dat", [&](const fs::path& p) { MakeFifo(p); },
         "save_files/screen.dat: a pipe (FIFO), not a file; not read; defaults used"},
        {"a folder as config.dat", "save_files/config.dat", [](const fs::path& p) { fs::create_directories(p); },
         "save_files/config.dat: a folder, not a file; not read; defaults used"},
        {"a device as save.dat", "save_files/save.dat",
         [](const fs::path& p) {
             fs::create_directories(p.parent_path());
             // The device is reached through a symbolic link. The path must be refused for what it
             // points at, since reading /dev/zero gives zeros without end.
             fs::create_symlink("/dev/zero", p);
         },
         "save_files/save.dat: a device, not a file; not read; defaults used"},
        {"a FIFO as a user floor", "edit_files/map_02.dat", [&](const fs::path& p) { MakeFifo(p); },
         "edit_files/map_02.dat: a pipe (FIFO), not a file; not read; the slot shows as empty"},
        {"an 8 GiB sparse user floor", "edit_files/map_01.dat",
         [](const fs::path& p) {
             fs::create_directories(p.parent_path());
             // A single byte is written, then the file is stretched to 8 GiB. The size alone must
             // refuse it against the 364 bytes a user floor file has.
             std::ofstream(p).put('x');
             fs::resize_file(p, 8ull << 30);   // sparse: costs no disk
         },
         "edit_files/map_01.dat: 8589934592 bytes, not 364; not a user floor file, refused"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole user folder is rebuilt, so the hostile path is the only thing in it.
        fs::remove_all(userRoot);
        fs::create_directories(userRoot);
        c.make(UserFile(c.file));
        game = Game{};
        // The title, then the user floor list's scan at the loading pass.
        const RunResult r = Run("20 -\n1 ESC\n", 40);
        EXPECT_EQ(r.outcome, FrameOutcome::kEndOrderly);
        const std::string log = Log();
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.logged << "\nin:\n" << log;
        // Whatever path was hostile, the settings keep their defaults: music level 8 and scale 1.
        EXPECT_EQ(game.settings.config.musicVolumeLevel, 8);
        EXPECT_EQ(game.settings.screen.scale, 1);
    }
}

TEST_F(HostileFiles, GameFilesThatAreNotFilesAreRefusedAtOnce) {
    const fs::path root = scratch / "install";
    const struct {
        const char* what;
        std::function<void()> make;
        const char* refusal;
    } cases[] = {
        {"a FIFO as a picture", [&] { MakeFifo(root / "game_files/p.png"); }, "game_files/p.png: a pipe (FIFO), not a file"},
        {"a folder as a picture", [&] { fs::create_directories(root / "game_files/p.png"); },
         "game_files/p.png: a folder, not a file"},
        {"a FIFO as game_files.dat", [&] { MakeFifo(root / "game_files.dat"); }, "a pipe (FIFO), not a file"},
        {"an 8 GiB sparse picture",
         [&] {
             fs::create_directories(root / "game_files");
             std::ofstream(root / "game_files/p.png").put('x');
             fs::resize_file(root / "game_files/p.png", 8ull << 30);
         },
         "game_files/p.png: 8589934592 bytes, more than a picture of the game can have"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root);
        fs::create_directories(root);
        // Each case rebuilds the install folder and restarts the kit on it. The loader then meets
        // only this case's hostile entry.
        c.make();
        kit::headless::SetRoot(root.string());
        kit::End();
        ASSERT_EQ(kit::Start(kit::WindowSetup{}), 0);
        // A hostile entry must give -1 from LoadImage, and the failure text must name what stands
        // there.
        EXPECT_EQ(kit::LoadImage("game_files/p.png"), -1);
        EXPECT_NE(std::string(kit::LoadFailure()).find(c.refusal), std::string::npos) << kit::LoadFailure();
    }
}

// ---- The log ----------------------------------------------------------------------------------

TEST_F(HostileFiles, EachStartBeginsTheLogAnew) {
    Run("3 -\n1 ESC\n", 10);   // writes the three files: the next start logs nothing about them
    // A stale log beginning with text like a settings complaint. After the next start that text
    // must be gone, so a start writes the log anew rather than adding to it.
    WriteBytes(UserFile("save_files/Log.txt"), {'s', 'a', 'v', 'e', '.', 'd', 'a', 't', ':', ' ', 'n', 'o', 't'});
    game = Game{};
    Run("3 -\n1 ESC\n", 10);
    const std::string log = Log();
    // The log's first line holds the program name, a dotted version number and a UTC start stamp.
    EXPECT_TRUE(std::regex_search(log, std::regex(R"(^Horotamu \d+(\.\d+)*, started \d{4}-\d\d-\d\d \d\d:\d\d:\d\d UTC\n)")))
        << log;
    EXPECT_EQ(log.find("save.dat: not"), std::string::npos) << log;
    // A line logged after the kit has ended goes on the same log, not over it.
    kit::Log("a line while the program closes");
    kit::End();
    const std::string after = Text(ReadBytes(UserFile("save_files/Log.txt")));
    // The log after the late line must begin with the whole log read before it, so the late line
    // was appended, not written over.
    EXPECT_EQ(after.rfind(log, 0), 0u) << after;
    EXPECT_NE(after.find("a line while the program closes"), std::string::npos) << after;
}

TEST_F(HostileFiles, WithNoWritableFolderNoMessageNamesALog) {
    // A plain file stands where the save folder should be, and another where the data folder
    // should be. No log can be opened: LogPath gives null, and the only message shown must not
    // name a Log.txt.
    WriteBytes(userRoot / "save_files", {'x'});
    WriteBytes(scratch / "data", {'x'});   // the data folder is a file too
    kit::headless::SetUserRoot(userRoot.string());
    kit::headless::SetDataFolder((scratch / "data").string());
    Run("20 -\n1 ESC\n", 40);
    EXPECT_EQ(kit::LogPath(), nullptr);
    const std::vector<std::string> messages = kit::headless::Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].find("Log.txt"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("No log could be written"), std::string::npos) << messages[0];
}

// ---- Replays ----------------------------------------------------------------------------------

TEST(HostileReplays, FrameCountsAreCheckedAndSummedWithoutOverflow) {
    // Repeats one replay line n times, to build texts whose frame counts add up past the 32-bit
    // range.
    const auto lines = [](int n, const char* line) {
        std::string text;
        for (int i = 0; i < n; ++i) text += line;
        return text;
    };
    const struct {
        const char* what;
        std::string text;
        const char* error;    // nullptr: parses
        // The total is checked only for texts that parse.
        int32_t total;
    } cases[] = {
        {"22 lines of 100000000: past 2^31 on line 22", lines(22, "100000000 R\n"),
         "line 22: the frame counts add up to more than 2147483647 frames", 0},
        {"exactly the largest total", lines(21, "100000000 -\n") + "47483647 B1\n", nullptr, 2147483647},
        {"one frame past it, after a comment line", lines(21, "100000000 -\n") + "# a comment\n47483648 B1\n",
         "line 23: the frame counts add up", 0},
        {"a line past the line limit", "5 -\n100000001 L\n", "line 2: bad frame count \"100000001\"", 0},
        {"a count past 64 bits", "99999999999999999999999 L\n", "line 1: bad frame count", 0},
        {"a negative count", "3 -\n-4 L\n", "line 2: bad frame count \"-4\"", 0},
        {"zero frames", "0 -\n", "line 1: bad frame count \"0\"", 0},
        {"a count with letters after it", "12x -\n", "line 1: bad frame count \"12x\"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Replay replay;
        std::string error;
        const bool ok = ParseReplay(c.text, replay, error);
        if (!c.error) {
            EXPECT_TRUE(ok) << error;
            EXPECT_EQ(replay.TotalFrames(), c.total);
            // The last frame of the replay holds button 1, and the frame just past the total reads
            // as no buttons.
            EXPECT_EQ(replay.At(c.total - 1).pad, PadButton(1));
            EXPECT_EQ(replay.At(c.total).pad, 0u);
        } else {
            EXPECT_FALSE(ok);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

TEST(HostileReplays, TotalFramesOfStepsMadeInCodeStopsAtTheLargestTotal) {
    Replay replay;
    // Steps built in code skip ParseReplay's checks. TotalFrames must itself stop at
    // kMaxReplayFrames when 30 full-length lines sum past it, and the negative step after them
    // must not pull the total back down.
    replay.steps.assign(30, ReplayStep{kMaxReplayLineFrames, 0, false, false});
    replay.steps.push_back(ReplayStep{-7, 0, false, false});
    EXPECT_EQ(replay.TotalFrames(), kMaxReplayFrames);
}
