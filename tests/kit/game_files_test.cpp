// Every file of the generated game_files tree loads through the kit the way the game loads it:
// pictures as images (and cut into their cells where the size says so), effects decoded, music
// streamed.
#include <filesystem>

#include "headless_test.h"
#include "kit/kit.h"

namespace fs = std::filesystem;

using GameFilesTest = HeadlessTest;

TEST_F(GameFilesTest, EveryPictureAndSoundLoadsThroughTheKit) {
    Run("", 1);   // the kit started, nothing else needed
    int pictures = 0, sounds = 0;
    const fs::path root = GameFilesRoot();
    for (const auto& e : fs::recursive_directory_iterator(root / "game_files")) {
        if (!e.is_regular_file()) continue;
        const std::string path = fs::relative(e.path(), root).generic_string();
        const std::string ext = e.path().extension().string();
        if (ext == ".png") {
            const int handle = kit::LoadImage(path.c_str());
            int w = 0, h = 0;
            ASSERT_GT(handle, 0) << path;
            ASSERT_TRUE(kit::ImageSize(handle, &w, &h)) << path;
            EXPECT_GT(w, 0) << path;
            // Sheets of 16-pixel cells cut into whole cells.
            if (w % 16 == 0 && h % 16 == 0) {
                std::vector<int> cells(static_cast<size_t>((w / 16) * (h / 16)));
                EXPECT_EQ(kit::LoadCells(path.c_str(), static_cast<int>(cells.size()), w / 16, h / 16, 16, 16,
                                         cells.data()), 0) << path;
            }
            ++pictures;
        } else if (ext == ".wav" || ext == ".ogg") {
            kit::SetSoundData(ext == ".ogg" ? kit::SoundData::Streamed : kit::SoundData::Decoded);
            EXPECT_GT(kit::LoadSound(path.c_str()), 0) << path;
            ++sounds;
        }
    }
    EXPECT_GE(pictures, 100);
    EXPECT_EQ(sounds, 34);
}
