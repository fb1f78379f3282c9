// Write faults in a loop: every write, flush to disk and rename the game makes to save a file is
// made to fail in turn, once and then for ever, as a failing disk would. Whatever fails, each
// file on disk is its old bytes or its new bytes, never half of either nor a leftover temporary
// file, and the player is told of every save that failed.
#include <cerrno>
#include <cstring>

#include "app/main_loop.h"
#include "floors/user_floor_file.h"
#include "headless_test.h"
#include "kit/kit.h"
#include "storage/storage.h"

namespace fs = std::filesystem;

namespace {

// A save path: its file, the bytes an older run left there, and the write that replaces them.
struct SavePath {
    const char* file;
    std::vector<uint8_t> old;
    std::function<int(Game&)> write;
};

// A record of `size` bytes of `value` with its marker; `mend` (byte, value) puts a value there
// that the game mends when it reads the file, so that what it writes back differs.
std::vector<uint8_t> Filled(size_t size, uint8_t value, size_t markerAt, std::pair<int, uint8_t> mend = {-1, 0}) {
    std::vector<uint8_t> b(size, value);
    b[markerAt] = 99;
    b[markerAt + 1] = b[markerAt + 2] = b[markerAt + 3] = 0;
    if (mend.first >= 0) b[static_cast<size_t>(mend.first)] = mend.second;
    return b;
}

class WriteFaults : public HeadlessTest {
protected:
    std::vector<SavePath> paths = {
        {"save_files/screen.dat", Filled(12, 0, 0, {8, 9}), WriteScreenSettings},      // scale 9
        {"save_files/config.dat", Filled(32, 0, 0), WriteConfig},                     // no buttons
        {"save_files/save.dat", Filled(136, 0, 132, {0, 200}), WriteProgress},        // 200 floors cleared
        {"edit_files/map_04.dat", Filled(364, 1, 0), [](Game& g) { return WriteUserFloorFile(g, 3, kSaveFromEditor); }},
    };

    // The game's values, different from every old file's.
    void NewValues() {
        game = Game{};
        game.settings.screen.scale = 2;
        game.settings.config.musicVolumeLevel = 3;
        game.settings.progress.clearedCount = 1;
        game.settings.progress.floorCleared[0] = 1;
        game.userFloor.marker = kUserFloorValid;
        game.userFloor.music = 2;
    }

    void PutOldFiles() {
        fs::remove_all(userRoot);
        fs::create_directories(userRoot);
        for (const SavePath& p : paths) WriteBytes(UserFile(p.file), p.old);
    }

    bool LeftoverTemporaryFile() const {
        for (const char* folder : {"save_files", "edit_files"})
            for (const auto& e : fs::directory_iterator(userRoot / folder))
                if (e.path().extension() == ".tmp") return true;
        return false;
    }
};

}  // namespace

TEST_F(WriteFaults, EveryFailedWriteFlushOrRenameKeepsTheOldFileAndIsTold) {
    // The bytes each path writes when nothing fails.
    PutOldFiles();
    NewValues();
    std::vector<std::vector<uint8_t>> fresh;
    kit::headless::FailFileOperation(0, false, 0);
    for (SavePath& p : paths) {
        ASSERT_EQ(p.write(game), 0);
        fresh.push_back(ReadBytes(UserFile(p.file)));
        ASSERT_NE(fresh.back(), p.old) << p.file;
    }
    const int64_t operations = kit::headless::FileOperations();
    ASSERT_GE(operations, 3 * static_cast<int64_t>(paths.size()));   // a write, a flush and a rename each

    for (const bool forever : {false, true}) {
        for (int64_t n = 1; n <= operations; ++n) {
            SCOPED_TRACE((forever ? "from operation " : "operation ") + std::to_string(n) + " failing");
            kit::headless::SetUserRoot(userRoot.string());   // forgets the last round's notices
            PutOldFiles();
            NewValues();
            kit::headless::FailFileOperation(n, forever, ENOSPC);
            std::vector<int> results;
            for (SavePath& p : paths) results.push_back(p.write(game));
            int failed = 0;
            std::string lastFailed;
            for (size_t i = 0; i < paths.size(); ++i) {
                SCOPED_TRACE(paths[i].file);
                const std::vector<uint8_t> now = ReadBytes(UserFile(paths[i].file));
                if (results[i] == 0) {
                    EXPECT_EQ(now, fresh[i]);
                } else {
                    EXPECT_EQ(results[i], -1);
                    EXPECT_EQ(now, paths[i].old);
                    ++failed;
                    lastFailed = fs::path(paths[i].file).filename().string();
                }
            }
            EXPECT_FALSE(LeftoverTemporaryFile());
            // Once: exactly one save failed. For ever: that one and every one after it.
            const int64_t perPath = operations / static_cast<int64_t>(paths.size());
            const int firstFailing = static_cast<int>((n - 1) / perPath);
            EXPECT_EQ(failed, forever ? static_cast<int>(paths.size()) - firstFailing : 1);
            // Told: the newest notice names the last file that failed, and why.
            EXPECT_TRUE(kit::AnyWriteFailed());
            const char* notice = kit::TakeNotice();
            ASSERT_NE(notice, nullptr);
            EXPECT_NE(std::string(notice).find("Could not save " + lastFailed), std::string::npos) << notice;
            EXPECT_NE(std::string(notice).find(std::strerror(ENOSPC)), std::string::npos) << notice;
            // Nothing lost: once the disk works again, the same values save.
            kit::headless::FailFileOperation(0, false, 0);
            for (size_t i = 0; i < paths.size(); ++i) {
                ASSERT_EQ(paths[i].write(game), 0);
                EXPECT_EQ(ReadBytes(UserFile(paths[i].file)), fresh[i]);
            }
        }
    }
}

TEST_F(WriteFaults, SavesFailingAsTheGameQuitsAreShownInABox) {
    // The orderly end writes screen.dat, save.dat and config.dat: a write, a flush and a rename
    // each. What they hold when nothing fails:
    const char* const order[3] = {"save_files/screen.dat", "save_files/save.dat", "save_files/config.dat"};
    PutOldFiles();
    game = Game{};
    Run("5 -\n1 ESC\n", 10);
    std::vector<std::vector<uint8_t>> fresh, old;
    for (const char* file : order) {
        fresh.push_back(ReadBytes(UserFile(file)));
        for (const SavePath& p : paths)
            if (std::string(p.file) == file) old.push_back(p.old);
        ASSERT_NE(fresh.back(), old.back()) << file;
    }
    for (const bool forever : {false, true}) {
        for (int64_t n = 1; n <= 9; ++n) {
            SCOPED_TRACE((forever ? "from operation " : "operation ") + std::to_string(n) + " failing");
            kit::headless::SetUserRoot(userRoot.string());
            PutOldFiles();
            game = Game{};
            kit::headless::FailFileOperation(n, forever, EIO);
            const RunResult r = Run("5 -\n1 ESC\n", 10);
            EXPECT_EQ(r.outcome, FrameOutcome::kEndOrderly);
            const std::vector<std::string> messages = kit::headless::Messages();
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_NE(messages[0].find("could not be saved"), std::string::npos) << messages[0];
            EXPECT_NE(messages[0].find(UserFile("save_files/Log.txt").string()), std::string::npos) << messages[0];
            const int failing = static_cast<int>((n - 1) / 3);
            for (int i = 0; i < 3; ++i) {
                SCOPED_TRACE(order[i]);
                const bool failed = forever ? i >= failing : i == failing;
                EXPECT_EQ(ReadBytes(UserFile(order[i])), failed ? old[i] : fresh[i]);
            }
            EXPECT_FALSE(LeftoverTemporaryFile());
            const std::vector<uint8_t> log = ReadBytes(UserFile("save_files/Log.txt"));
            EXPECT_NE(std::string(log.begin(), log.end()).find(std::string("cannot ") + (n % 3 == 0 ? "replace " : "write ")),
                      std::string::npos);
        }
    }
}
