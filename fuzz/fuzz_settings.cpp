// screen.dat, config.dat and save.dat: the first bytes of the input, split in three, are put in
// the save folder and read as the game reads them at its start. Whatever they hold, every field
// comes out in its range (the volumes applied without overflow).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "frame/game.h"
#include "kit/headless/headless.h"
#include "kit/kit.h"
#include "storage/storage.h"

namespace {

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        const char* shm = "/dev/shm";
        const std::filesystem::path base = std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
        auto f = base / ("horotamu-fuzz-settings-" + std::to_string(::getpid()));
        std::filesystem::create_directories(f / "save_files");
        std::filesystem::create_directories(f / "edit_files");
        kit::headless::SetUserRoot(f.string());
        return f;
    }();
    return folder;
}

void Put(const char* name, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen((Folder() / "save_files" / name).c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

bool In(int64_t v, int64_t lo, int64_t hi) { return v >= lo && v <= hi; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Game* game = new Game;
    Folder();
    // Sizes around the records' own (12, 32, 136) are the ones worth trying.
    const size_t a = std::min<size_t>(size, 16), b = std::min<size_t>(size - a, 40);
    Put("screen.dat", data, a);
    Put("config.dat", data + a, b);
    Put("save.dat", data + a + b, size - a - b);
    kit::UseLogFolder("save_files");   // begun anew: the log stays small
    *game = Game{};
    ReadScreenSettings(*game);
    ReadConfig(*game);
    ReadProgress(*game);
    const Settings& s = game->settings;
    if (!In(s.screen.windowMode, 0, 2) || !In(s.screen.scale, 0, 3)) std::abort();
    if (!In(s.config.musicVolumeLevel, 0, 16) || !In(s.config.effectVolumeLevel, 0, 16) ||
        !In(s.config.frameRateHidden, 0, 1))
        std::abort();
    for (int32_t m : s.config.actionMask)
        if (m < 0x10 || m > 0x8000 || (m & (m - 1)) != 0) std::abort();
    if (!In(s.progress.clearedCount, 0, kBuiltInFloors) || !In(s.progress.allKindsMet, 0, 1)) std::abort();
    for (uint8_t f : s.progress.floorCleared)
        if (f > 1) std::abort();
    for (uint8_t k : s.progress.kindMet)
        if (k > 1) std::abort();
    return 0;
}
