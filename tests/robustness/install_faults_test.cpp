// Faults a player can meet outside the game's own files: a save folder that cannot be written,
// a full disk, a broken install, pictures and sounds larger than the game could use. Each case
// says what the player is owed: nothing lost, the game told where it saves or what failed, and
// the reason in the log and on standard error.
#include <SDL.h>
#include <SDL_image.h>
#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "bytes.h"
#include "headless_test.h"
#include "kit/kit.h"
#include "storage/storage.h"

namespace fs = std::filesystem;

namespace {

// A save.dat with floors 0..4 cleared.
std::vector<uint8_t> FiveFloorsCleared() {
    std::vector<uint8_t> b(136, 0);
    b[0] = 5;
    for (int f = 0; f < 5; ++f) b[1 + f] = 1;
    b[132] = 99;
    return b;
}

// Counts the pixels of the off-screen picture in rows y0..y1 that are near white (the kit's
// letters are white with a dark outline; nothing else the game draws there is pure white).
int WhitePixels(const Game& g, int y0, int y1) {
    std::vector<uint32_t> pixels(320 * 240);
    if (!kit::headless::ReadPicture(g.frame.offscreen, pixels.data(), 320, 240)) return -1;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < 320; ++x) n += (pixels[y * 320 + x] & 0xFFFFFF) == 0xFFFFFF;
    return n;
}

class InstallFaults : public HeadlessTest {
protected:
    void TearDown() override {
        kit::End();
        for (auto it = mounts.rbegin(); it != mounts.rend(); ++it) ::umount2(it->c_str(), MNT_DETACH);
        HeadlessTest::TearDown();
    }

    // Mounts a small tmpfs at folder; false when mounting is not allowed here (not root, or a
    // container without the right): the test then skips.
    bool MountTmpfs(const fs::path& folder, const char* options) {
        fs::create_directories(folder);
        if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options) != 0) return false;
        mounts.push_back(folder.string());
        return true;
    }
    bool RemountReadOnly(const fs::path& folder) {
        return ::mount("tmpfs", folder.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

    std::string Log(const fs::path& root) {
        kit::End();   // the log is closed with the kit
        return Text(ReadBytes(root / "save_files/Log.txt"));
    }

    std::vector<std::string> mounts;
};

}  // namespace

// ---- The save folder ------------------------------------------------------------------------

TEST_F(InstallFaults, AnUnusableSaveFolderMovesEverythingToTheDataFolder) {
    const fs::path beside = userRoot, data = scratch / "data";
    const struct {
        const char* what;
        std::function<bool()> breakIt;   // false: cannot be set up here (skipped)
    } cases[] = {
        {"save_files is a file", [&] {
             WriteBytes(beside / "save_files", {'x'});
             return true;
         }},
        {"edit_files is a file", [&] {
             WriteBytes(beside / "edit_files", {'x'});
             return true;
         }},
        {"save_files is read-only, holding the player's progress", [&] {
             if (!MountTmpfs(beside / "save_files", "size=64k")) return false;
             WriteBytes(beside / "save_files/save.dat", FiveFloorsCleared());
             return RemountReadOnly(beside / "save_files");
         }},
    };
    int ran = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& m : mounts) ::umount2(m.c_str(), MNT_DETACH);
        mounts.clear();
        fs::remove_all(beside);
        fs::remove_all(data);
        fs::create_directories(beside);
        if (!c.breakIt()) continue;
        ++ran;
        kit::headless::SetUserRoot(beside.string());
        kit::headless::SetDataFolder(data.string());
        int noticeShown = 0, inkAtBottom = 0;
        const RunResult r = Run("20 -\n1 ESC\n", 40, [&](int, const Game& g) {
            if (g.frame.scene == kSceneTitle && g.frame.noticeFrames > 0) {
                ++noticeShown;
                inkAtBottom = std::max(inkAtBottom, WhitePixels(g, 200, 240));
                const char* dir = std::getenv("HOROTAMU_FAULT_PICTURES");
                if (dir && noticeShown == 1)
                    kit::headless::SavePicture(g.frame.offscreen, std::string(dir) + "/notice_" + std::to_string(ran) + ".png");
            }
        });
        EXPECT_EQ(r.outcome, FrameOutcome::kEndOrderly);
        // Told on the title, in the kit's letters at the bottom of the picture.
        EXPECT_GT(noticeShown, 0);
        EXPECT_GT(inkAtBottom, 50);
        // In words true on every system: the kit's letters show no lower case and no backslash,
        // so the screen says "your data folder" and the log names it.
        std::string notice = game.frame.notice;   // wrapped to the screen's width: join its lines
        std::replace(notice.begin(), notice.end(), '\n', ' ');
        EXPECT_NE(notice.find("your data folder"), std::string::npos) << game.frame.notice;
        EXPECT_EQ(notice.find(data.string()), std::string::npos) << game.frame.notice;
        EXPECT_EQ(notice.find('/'), std::string::npos) << game.frame.notice;
        // Everything was written in the data folder, the log included, and it says why.
        for (const char* file : {"save_files/screen.dat", "save_files/save.dat", "save_files/config.dat"})
            EXPECT_TRUE(fs::exists(data / file)) << file;
        const std::string log = Log(data);
        EXPECT_NE(log.find("kept in " + data.string()), std::string::npos) << log;
        // The next start uses the same data folder without a word on the screen; the log still
        // says where the files are.
        kit::headless::SetUserRoot(beside.string());
        kit::headless::SetDataFolder(data.string());
        int shownAgain = 0;
        EXPECT_EQ(Run("20 -\n1 ESC\n", 40,
                      [&](int, const Game& g) { shownAgain += g.frame.scene == kSceneTitle && g.frame.noticeFrames > 0; })
                      .outcome,
                  FrameOutcome::kEndOrderly);
        EXPECT_EQ(shownAgain, 0) << game.frame.notice;
        EXPECT_NE(Log(data).find("kept in " + data.string()), std::string::npos);
        // Nothing lost: the progress of the read-only folder came along.
        if (fs::exists(beside / "save_files/save.dat")) {
            EXPECT_EQ(ReadBytes(data / "save_files/save.dat"), FiveFloorsCleared());
        }
    }
    EXPECT_GE(ran, 2);
}

TEST_F(InstallFaults, NoWritableFolderAtAllIsSaidOnScreenAndInABoxAtTheEnd) {
    WriteBytes(userRoot / "save_files", {'x'});
    WriteBytes(scratch / "data", {'x'});   // the data folder is a file too
    kit::headless::SetUserRoot(userRoot.string());
    kit::headless::SetDataFolder((scratch / "data").string());
    bool told = false;
    const RunResult r = Run("20 -\n1 ESC\n", 40, [&](int, const Game& g) {
        told = told || (g.frame.scene == kSceneTitle && g.frame.noticeFrames > 0 &&
                        std::string(g.frame.notice).find("nothing will be saved") != std::string::npos);
    });
    EXPECT_EQ(r.outcome, FrameOutcome::kEndOrderly);
    EXPECT_TRUE(told);
    const std::vector<std::string> messages = kit::headless::Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("could not be saved"), std::string::npos) << messages[0];
}

// ---- A full disk ----------------------------------------------------------------------------

TEST_F(InstallFaults, AFullDiskKeepsTheOldFilesAndTellsThePlayer) {
    const std::vector<uint8_t> oldConfig = Le({99, 1, 2, 0x10, 0x20, 0x40, 0x80, 0});
    const struct {
        const char* what;
        bool realDisk;
    } cases[] = {{"a 64 KiB tmpfs filled up", true}, {"every write failing with ENOSPC", false}};
    int ran = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path root = scratch / (c.realDisk ? "tmpfs" : "plain");
        if (c.realDisk && !MountTmpfs(root, "size=64k")) continue;
        fs::create_directories(root);
        ++ran;
        kit::headless::SetUserRoot(root.string());
        WriteBytes(root / "save_files/config.dat", oldConfig);
        Run("", 10);   // on the title; the log is open
        ASSERT_EQ(game.frame.scene, kSceneTitle);
        if (c.realDisk) {
            std::ofstream filler(root / "filler", std::ios::binary);
            const std::vector<char> block(4096, 'f');
            while (filler.write(block.data(), block.size())) {
            }
        } else {
            kit::headless::FailWrites(ENOSPC);
        }
        game.settings.config.musicVolumeLevel = 16;
        EXPECT_EQ(WriteConfig(game), -1);
        EXPECT_EQ(ReadBytes(root / "save_files/config.dat"), oldConfig);
        EXPECT_FALSE(fs::exists(root / "save_files/config.dat.tmp"));
        // The notice reaches the screen in the next frame.
        FrameOutcome o = RunFrame(game);
        ASSERT_EQ(o, FrameOutcome::kContinue);
        EXPECT_GT(game.frame.noticeFrames, 0);
        EXPECT_NE(std::string(game.frame.notice).find("config.dat"), std::string::npos) << game.frame.notice;
        EXPECT_NE(std::string(game.frame.notice).find("No space left"), std::string::npos) << game.frame.notice;
        // Quitting tries the three files again, fails, and says so in a box.
        FinishRun(game);
        EXPECT_EQ(ReadBytes(root / "save_files/config.dat"), oldConfig);
        const std::vector<std::string> messages = kit::headless::Messages();
        ASSERT_FALSE(messages.empty());
        EXPECT_NE(messages.back().find("could not be saved"), std::string::npos);
        kit::headless::FailWrites(0);
    }
    EXPECT_GE(ran, 1);
}

// ---- A broken install -----------------------------------------------------------------------

TEST_F(InstallFaults, ABrokenInstallShowsWhichFileFailedWithoutAnyGameFile) {
    const struct {
        const char* what;
        std::function<fs::path()> make;   // the program's folder
        const char* named;                // what the failure must name
    } cases[] = {
        {"no game_files and no game_files.dat",
         [&] {
             fs::create_directories(scratch / "empty");
             return scratch / "empty";
         },
         "no game_files folder and no"},
        {"game_files.dat cut short",
         [&] {
             const fs::path root = scratch / "cut";
             fs::create_directories(root);
             WriteBytes(root / "game_files.dat", {'H', 'R', 'T', 'M', 'A', 'R', 'C', '1', 200, 0, 0, 0, 0xFF, 0xFF});
             return root;
         },
         "game_files.dat is damaged"},
        {"a sound missing, and the failure pictures with it",
         [&] {
             const fs::path root = CopyGameFiles();
             fs::remove(root / "game_files/sound/fall05.wav");
             fs::remove(root / "game_files/graph/menu/mes_load_002.png");
             return root;
         },
         "game_files/graph/menu/mes_load_002.png: not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kit::headless::SetRoot(c.make().string());
        kit::headless::SetUserRoot(userRoot.string());
        const int status = [&] {
            // The whole program, as main() runs it: it ends by itself on the failure screen.
            game = Game{};
            return RunProgram(game);
        }();
        EXPECT_EQ(status, 1);
        const std::vector<std::string> fatal = kit::headless::FatalLines();
        ASSERT_EQ(fatal.size(), 1u);
        EXPECT_NE(fatal[0].find(c.named), std::string::npos) << fatal[0];
        EXPECT_NE(fatal[0].find((userRoot / "save_files/Log.txt").string()), std::string::npos) << fatal[0];
        for (const char* file : {"save_files/screen.dat", "save_files/save.dat", "save_files/config.dat"})
            EXPECT_FALSE(fs::exists(UserFile(file))) << file;
    }
}

TEST_F(InstallFaults, TheFailureScreenIsReadableWithoutItsPictures) {
    const struct {
        const char* what;
        std::function<fs::path()> make;
        bool words;   // the kit's words, or the failure pictures
    } cases[] = {
        {"no game files at all: the words",
         [&] {
             fs::create_directories(scratch / "empty");
             return scratch / "empty";
         },
         true},
        {"a sound missing: the failure pictures, no words",
         [&] {
             const fs::path root = CopyGameFiles();
             fs::remove(root / "game_files/sound/fall05.wav");
             return root;
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kit::headless::SetRoot(c.make().string());
        game = Game{};
        ASSERT_EQ(StartProgram(game), 0);
        FrameOutcome o = FirstMessages(game);
        for (int i = 0; i < 20 && o == FrameOutcome::kContinue; ++i) o = RunFrame(game);
        ASSERT_EQ(game.frame.scene, kSceneWaitToEnd);
        // The words fill the picture from the top; the failure pictures are two lines at (8, 8)
        // and (8, 24), drawn in the game's own letters, which are not pure white.
        const int ink = WhitePixels(game, 0, 240);
        if (c.words) {
            EXPECT_GT(ink, 500);
            if (const char* dir = std::getenv("HOROTAMU_FAULT_PICTURES"))
                kit::headless::SavePicture(game.frame.offscreen, std::string(dir) + "/failure_words.png");
        } else {
            EXPECT_EQ(ink, 0);
        }
        FinishProgram(game, o);
    }
}

// ---- Pictures and sounds larger than the game could use --------------------------------------

namespace {

std::vector<uint8_t> PngHeader(uint32_t w, uint32_t h) {
    std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (uint32_t v : {w, h})
        for (int i = 3; i >= 0; --i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    b.insert(b.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});   // 8-bit RGBA, a CRC the check never reaches
    b.resize(b.size() + 64, 0);                        // and some bytes where the image data would be
    return b;
}

std::vector<uint8_t> RealPng(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    std::vector<uint8_t> bytes;
    if (!s) return bytes;
    SDL_FillRect(s, nullptr, 0xFF336699u);
    const std::string path = fs::temp_directory_path() / ("horotamu-png-" + std::to_string(::getpid()) + ".png");
    if (IMG_SavePNG(s, path.c_str()) == 0) {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    fs::remove(path);
    SDL_FreeSurface(s);
    return bytes;
}

std::vector<uint8_t> Wave(int channels, int rate, int frames) {
    const uint32_t data = static_cast<uint32_t>(channels * 2 * frames);
    std::vector<uint8_t> b;
    const auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    const auto put16 = [&](uint16_t v) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    };
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    put32(36 + data);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(16);
    put16(1);
    put16(static_cast<uint16_t>(channels));
    put32(static_cast<uint32_t>(rate));
    put32(static_cast<uint32_t>(rate * channels * 2));
    put16(static_cast<uint16_t>(channels * 2));
    put16(16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put32(data);
    b.resize(b.size() + data, 0);
    return b;
}

}  // namespace

TEST_F(InstallFaults, PicturesLargerThanTheGameUsesAreRefusedBeforeDecoding) {
    const fs::path root = scratch / "pictures";
    fs::create_directories(root / "game_files");
    kit::headless::SetRoot(root.string());
    const std::vector<uint8_t> small = PngHeader(16, 16);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* refusal;   // nullptr: loads
    } cases[] = {
        {"60000 x 60000 claimed", PngHeader(60000, 60000),
         "game_files/p.png: its header claims 60000 x 60000 pixels; the game's pictures are at most 2048 x 2048"},
        {"one side past the limit", PngHeader(2049, 16), "claims 2049 x 16"},
        {"the other side past it", PngHeader(16, 2049), "claims 16 x 2049"},
        {"no pixels", PngHeader(0, 16), "claims 0 x 16"},
        {"not a PNG", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0}, "not a PNG"},
        {"header cut short", std::vector<uint8_t>(small.begin(), small.begin() + 20), "without its header"},
        {"the largest picture allowed", RealPng(kit::kMaxPictureSide, kit::kMaxPictureSide), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kit::End();
        ASSERT_EQ(kit::Start(kit::WindowSetup{}), 0);   // a fresh kit: LoadFailure names a run's first failure
        WriteBytes(root / "game_files/p.png", c.bytes);
        const int handle = kit::LoadImage("game_files/p.png");
        if (c.refusal) {
            EXPECT_EQ(handle, -1);
            EXPECT_NE(std::string(kit::LoadFailure()).find(c.refusal), std::string::npos) << kit::LoadFailure();
        } else {
            int w = 0, h = 0;
            ASSERT_GT(handle, 0) << kit::LoadFailure();
            ASSERT_TRUE(kit::ImageSize(handle, &w, &h));
            EXPECT_EQ(w, kit::kMaxPictureSide);
            EXPECT_EQ(h, kit::kMaxPictureSide);
        }
    }
}

TEST_F(InstallFaults, SoundsOutsideTheGamesBoundsAreRefused) {
    const fs::path root = scratch / "sounds";
    fs::create_directories(root / "game_files");
    kit::headless::SetRoot(root.string());
    Run("", 1);
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
        bool loads;
    } cases[] = {
        {"a short stereo effect", [&](const fs::path& p) { WriteBytes(p, Wave(2, 44100, 441)); }, true},
        {"8 channels", [&](const fs::path& p) { WriteBytes(p, Wave(8, 22050, 100)); }, true},
        {"9 channels", [&](const fs::path& p) { WriteBytes(p, Wave(9, 22050, 100)); }, false},
        {"999 Hz", [&](const fs::path& p) { WriteBytes(p, Wave(1, 999, 100)); }, false},
        {"384001 Hz", [&](const fs::path& p) { WriteBytes(p, Wave(1, 384001, 100)); }, false},
        {"a file larger than any sound of the game",
         [&](const fs::path& p) {
             WriteBytes(p, Wave(1, 44100, 100));
             fs::resize_file(p, kit::kMaxSoundFileBytes + 1);   // sparse: costs no disk
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = root / "game_files/s.wav";
        fs::create_directories(file.parent_path());
        c.make(file);
        kit::SetSoundData(kit::SoundData::Decoded);
        const int handle = kit::LoadSound("game_files/s.wav");
        EXPECT_EQ(handle > 0, c.loads) << kit::LoadFailure();
    }
}

// ---- Files the game refuses are named in the log, once --------------------------------------

TEST_F(InstallFaults, RefusedUserFloorFilesAreNamedOnceInTheLog) {
    WriteBytes(UserFile("edit_files/map_03.dat"), std::vector<uint8_t>(200, 99));
    std::vector<uint8_t> wrongMarker(364, 0);
    wrongMarker[0] = 98;
    WriteBytes(UserFile("edit_files/map_04.dat"), wrongMarker);
    // The title, then Space: the loading pass (and the user floor scan) runs a second time.
    Run("10 -\n2 SPACE\n10 -\n1 ESC\n", 40);
    kit::End();
    const std::string log = Text(ReadBytes(UserFile("save_files/Log.txt")));
    const auto count = [&](const std::string& line) {
        int n = 0;
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("edit_files/map_03.dat: 200 bytes, not 364; not a user floor file, refused"), 1) << log;
    EXPECT_EQ(count("edit_files/map_04.dat: marker 98, not 99; not a user floor file, refused"), 1) << log;
    EXPECT_EQ(count("edit_files/map_01.dat"), 0) << "an empty slot is not a fault\n" << log;
    // Refused, not replaced: the files stay as they were.
    EXPECT_EQ(ReadBytes(UserFile("edit_files/map_03.dat")).size(), 200u);
    EXPECT_EQ(ReadBytes(UserFile("edit_files/map_04.dat")), wrongMarker);
}
