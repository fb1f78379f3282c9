/*
 * Each Save helper builds a record and encodes it with the program's own encoder into a buffer of
 * that file's fixed size. It then writes the buffer among the user files, so the next run reads it
 * at start. RunMenus parses the replay only to learn its frame count, and drains the headless
 * sound log before calling Run. EffectsPlayed reads that log afterwards.
 */
#include "menu_test.h"

#include <cstring>

#include "floors/floor_table.h"
#include "floors/user_floor_file.h"
#include "kit/kit.h"
#include "storage/storage.h"

void MenuTest::SaveProgress(int count, bool allKindsMet) {
    ProgressRecord p;
    for (int f = 0; f < count; ++f) p.floorCleared[f] = 1;
    p.clearedCount = static_cast<uint8_t>(count);
    p.allKindsMet = allKindsMet ? 1 : 0;
    if (allKindsMet)
        for (uint8_t& k : p.kindMet) k = 1;
    std::vector<uint8_t> bytes(kProgressFileSize);
    EncodeProgress(p, bytes.data());
    WriteBytes(UserFile("save_files/save.dat"), bytes);
}

void MenuTest::SaveProgressOf(std::initializer_list<int> cleared, bool allKindsMet) {
    ProgressRecord p;
    for (int f : cleared) p.floorCleared[f] = 1;
    p.clearedCount = static_cast<uint8_t>(cleared.size());
    p.allKindsMet = allKindsMet ? 1 : 0;
    std::vector<uint8_t> bytes(kProgressFileSize);
    EncodeProgress(p, bytes.data());
    WriteBytes(UserFile("save_files/save.dat"), bytes);
}

void MenuTest::SaveConfig(const ConfigRecord& config) {
    std::vector<uint8_t> bytes(kConfigFileSize);
    EncodeConfig(config, bytes.data());
    WriteBytes(UserFile("save_files/config.dat"), bytes);
}

void MenuTest::SaveUserFloor(int slot, const char* name, int clearCount) {
    UserFloorRecord r;
    r.marker = kUserFloorValid;
    r.clearCount = clearCount;
    for (int k = 0; k < kNameLength; ++k) {
        const char c = name[k];
        // Letters become 0..25 and any other byte, such as a space, becomes 45, the glyph the name
        // entry tests call blank. Exactly kNameLength bytes of name are read.
        r.name[k] = c >= 'A' && c <= 'Z' ? c - 'A' : 45;
    }
    std::memcpy(r.map, BuiltInFloor(0), kCells);
    std::vector<uint8_t> bytes(kUserFloorFileSize);
    EncodeUserFloor(r, bytes.data());
    WriteBytes(UserFile(UserFloorPath(slot)), bytes);
}

// The user floor list test expects these five bytes to show as the invalid file state.
void MenuTest::SaveBrokenUserFloor(int slot) { WriteBytes(UserFile(UserFloorPath(slot)), {1, 2, 3, 4, 5}); }

RunResult MenuTest::RunMenus(const std::string& replay) { return RunMenus(replay, nullptr); }

RunResult MenuTest::RunMenus(const std::string& replay, const std::function<void(int, const Game&)>& look) {
    Replay parsed;
    std::string error;
    EXPECT_TRUE(ParseReplay(replay, parsed, error)) << error;
    // Sounds left from before this run are discarded, so EffectsPlayed reports only this run's.
    kit::headless::TakePlayedSounds();
    return Run(replay, parsed.TotalFrames(), look);
}

void MenuTest::Quit() { FinishRun(game, FrameOutcome::kEndOrderly); }

std::vector<int> MenuTest::EffectsPlayed() {
    std::vector<int> ids;
    for (const kit::headless::PlayedSound& s : kit::headless::TakePlayedSounds())
        for (int id = 0; id < kEffectIds; ++id)
            if (s.handle > 0 && game.sound.effect[id] == s.handle) ids.push_back(id);
    return ids;
}

std::string FromTitle(const std::string& steps) {
    // Ten idle frames cover the loading pass. For example, "1 D;2 -" becomes the lines "10 -", "1
    // D" and "2 -", each ended by a newline.
    std::string text = "10 -\n";
    for (char c : steps) text += c == ';' ? '\n' : c;
    return text + "\n";
}
