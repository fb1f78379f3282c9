// A test on the headless host with its own empty folder for save_files and edit_files, and the
// generated game_files beside the test program.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "driver.h"
#include "kit/headless/headless.h"

class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the program from its start for up to n frames with the replay text's input.
    RunResult Run(const std::string& replayText, int frames,
                  const std::function<void(int, const Game&)>& afterFrame = nullptr);
    std::filesystem::path UserFile(const std::string& relative) const { return userRoot / relative; }
    std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) const;
    void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) const;
    // A copy of the generated game_files in a folder of the test's own, to break on purpose.
    std::filesystem::path CopyGameFiles();

    std::filesystem::path userRoot;
    std::filesystem::path scratch;
    static Game game;   // large: kept out of the stack
};

// The folder with the generated game_files (beside the test programs).
std::filesystem::path GameFilesRoot();
