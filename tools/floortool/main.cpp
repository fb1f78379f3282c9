// floortool: floors as text maps, user floor files and pictures.
//   floortool to-dat MAP.txt OUT.dat     a text map into a user floor file (edit_files/map_NN.dat)
//   floortool to-text IN.dat [OUT.txt]   a user floor file as a text map
//   floortool render (MAP.txt | IN.dat) OUT.png   the floor as it looks in play
//   floortool check MAP.txt [NUMBER]     the rules of built-in floors (NUMBER 100: the last floor),
//                                        and warnings of likely mistakes
//   floortool sheet OUT.png              every built-in floor on one picture, 10 to a row
//   floortool table FLOORS_DIR OUT.md    the floor table: ideas, features, kinds met, effort
//
// A text map may start with settings lines, which to-text writes and to-dat reads:
//   ; name 13 0 13 0 18 7 8 45     the eight name-font glyphs
//   ; music 0                      0..6
//   ; background 0                 0..9
//   ; clears 0                     0, 1 or 2
// so that a file turned into text and back is the same file, byte for byte.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driver.h"
#include "floors/floor_check.h"
#include "floors/legend.h"
#include "floors/user_floor_file.h"
#include "floors/user_floor_text.h"
#include "house.h"
#include "kit/headless/headless.h"

namespace {

bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

bool RecordOfFile(const std::string& path, UserFloorRecord& r, std::string& error) {
    std::string bytes;
    if (!ReadFile(path, bytes)) {
        error = "cannot read " + path;
        return false;
    }
    DecodeUserFloor(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<long>(bytes.size()), r);
    if (r.marker != kUserFloorValid) {
        error = path + " is not a user floor file (364 bytes starting with 99)";
        return false;
    }
    return true;
}

bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

int Render(const std::string& in, const std::string& png) {
    UserFloorRecord r;
    std::string error, text;
    const bool ok = EndsWith(in, ".dat") ? RecordOfFile(in, r, error)
                                         : (ReadFile(in, text) && RecordOfText(text, r, error));
    if (!ok) {
        std::fprintf(stderr, "floortool: %s\n", error.empty() ? ("cannot read " + in).c_str() : error.c_str());
        return 1;
    }
    // Played as user floor 1 from a folder of its own, exactly as the game reads such a floor.
    // The folder is made first: a folder the game cannot use would send it to the player's own
    // data folder, with its notice on the picture and the floor written over their first slot.
    const std::string folder = "/tmp/floortool-" + std::to_string(getpid());
    for (const char* sub : {"save_files", "edit_files"}) std::filesystem::create_directories(folder + "/" + sub);
    kit::headless::SetUserRoot(folder);
    static Game game;
    game.userFloor = r;
    WriteUserFloorFile(game, 0, kSaveAfterClear);
    RunStart start;
    start.userSlot = 0;
    Replay replay;
    replay.steps.push_back({kIntroFrames + 1, 0, false, false});
    bool saved = false;
    const RunResult result = RunReplay(game, replay, kIntroFrames + 1, [&](int frame, const Game& g) {
        if (frame == kIntroFrames) saved = kit::headless::SavePicture(g.frame.offscreen, png);
    }, start);
    if (result.outcome == FrameOutcome::kContinue) FinishRun(game, FrameOutcome::kEndAbrupt);
    std::filesystem::remove_all(folder);
    if (!saved) {
        std::fprintf(stderr, "floortool: cannot draw the floor into %s\n", png.c_str());
        return 1;
    }
    return 0;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: floortool to-dat MAP.txt OUT.dat | to-text IN.dat [OUT.txt] |\n"
                 "                 render (MAP.txt | IN.dat) OUT.png | check MAP.txt [NUMBER] |\n"
                 "                 sheet OUT.png | table FLOORS_DIR OUT.md\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> a(argv + 1, argv + argc);
    if (a.size() < 2) return Usage();   // every command takes at least one argument
    std::string error, text;
    UserFloorRecord r;
    if (a[0] == "to-dat" && a.size() == 3) {
        if (!ReadFile(a[1], text)) error = "cannot read " + a[1];
        else if (RecordOfText(text, r, error)) {
            uint8_t bytes[kUserFloorFileSize];
            EncodeUserFloor(r, bytes);
            if (WriteFile(a[2], std::string(reinterpret_cast<char*>(bytes), sizeof bytes))) return 0;
            error = "cannot write " + a[2];
        }
    } else if (a[0] == "to-text" && (a.size() == 2 || a.size() == 3)) {
        if (RecordOfFile(a[1], r, error) && TextOfRecord(r, text, error)) {
            if (a.size() == 2) {
                std::fputs(text.c_str(), stdout);
                return 0;
            }
            if (WriteFile(a[2], text)) return 0;
            error = "cannot write " + a[2];
        }
    } else if (a[0] == "render" && a.size() == 3) {
        return Render(a[1], a[2]);
    } else if (a[0] == "check" && (a.size() == 2 || a.size() == 3)) {
        std::array<uint8_t, 315> map{};
        if (!ReadFile(a[1], text)) error = "cannot read " + a[1];
        else if (ParseTextMap(text, map, error) &&
                 CheckBuiltInMap(a.size() == 3 ? std::atoi(a[2].c_str()) : 0, map.data(), error)) {
            for (const std::string& w : FloorWarnings(map.data())) std::printf("warning: %s\n", w.c_str());
            return 0;
        }
    } else if (a[0] == "sheet" && a.size() == 2) {
        return DrawFloorSheet(a[1]);
    } else if (a[0] == "table" && a.size() == 3) {
        return WriteFloorTable(a[1], a[2]);
    } else {
        return Usage();
    }
    std::fprintf(stderr, "floortool: %s\n", error.c_str());
    return 1;
}
