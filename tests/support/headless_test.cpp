/*
 * Gives each test a scratch folder under the system temp folder and points the headless host's
 * user root at it. Before each test it resets the host and the shared Game; afterwards it ends the
 * kit and removes the folder. Helpers read and write whole files as bytes, run replay text through
 * RunReplay, and copy the generated game_files into the scratch folder.
 */
#include "headless_test.h"

#include <SDL.h>

#include "kit/kit.h"

#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

// One Game is shared by every test in the program, and SetUp replaces it with a fresh one.
Game HeadlessTest::game;

fs::path GameFilesRoot() {
    char* base = SDL_GetBasePath();
    fs::path root = base ? base : ".";
    SDL_free(base);
    return root;
}

void HeadlessTest::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and test name keep runs apart, and leftovers from an earlier run of the same
    // name are removed.
    scratch = fs::temp_directory_path() /
              ("horotamu-test-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    fs::remove_all(scratch);
    userRoot = scratch / "user";
    fs::create_directories(userRoot);
    kit::headless::SetRoot("");
    kit::headless::SetUserRoot(userRoot.string());
    kit::headless::SetDisplay(false, 0, false);
    kit::headless::ReleaseAll();
    game = Game{};
}

void HeadlessTest::TearDown() {
    kit::End();   // whatever a test left running (ending twice is harmless)
    kit::headless::SetRoot("");
    kit::headless::SetUserRoot("");
    kit::headless::ReleaseAll();
    std::error_code ec;
    // The error_code form keeps teardown from throwing if removal fails.
    fs::remove_all(scratch, ec);
}

RunResult HeadlessTest::Run(const std::string& replayText, int frames,
                            const std::function<void(int, const Game&)>& afterFrame) {
    Replay replay;
    std::string error;
    EXPECT_TRUE(ParseReplay(replayText, replay, error)) << error;
    return RunReplay(game, replay, frames, afterFrame);
}

std::vector<uint8_t> HeadlessTest::ReadBytes(const fs::path& path) const {
    std::ifstream in(path, std::ios::binary);
    // A missing file gives an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void HeadlessTest::WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) const {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

fs::path HeadlessTest::CopyGameFiles() {
    const fs::path root = scratch / "game";
    fs::create_directories(root);
    fs::copy(GameFilesRoot() / "game_files", root / "game_files", fs::copy_options::recursive);
    return root;
}
