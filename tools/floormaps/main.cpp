// floormaps: compiles the built-in floors (floors/NNN.txt and floors/fallback.txt) into C++ for
// the game, refusing any map that breaks the rules of built-in floors.
//   floormaps <floors folder> <output .cpp> [--allow-gaps]
//
// Every floor 0..100 must be there with its replay (NNN.replay), and the replay must name the
// map it was made for ("# map <hash>"); --allow-gaps, for the time the house is being built,
// turns those three into warnings. Likely mistakes (floor_check.h) are warnings, floor by floor.
// Floors past the first missing one are not compiled: they read as the fallback floor.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "floors/floor_check.h"
#include "floors/legend.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Load(const fs::path& path, int number, std::array<uint8_t, 315>& map) {
    std::string why;
    if (!ParseTextMap(ReadAll(path), map, why) || !CheckBuiltInMap(number, map.data(), why)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), why.c_str());
        return false;
    }
    for (const std::string& w : FloorWarnings(map.data()))
        std::fprintf(stderr, "%s: warning: %s\n", path.c_str(), w.c_str());
    return true;
}

// The hash a replay's "# map" line names, or "" when it names none.
std::string ReplayMapHash(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind("# map ", 0) == 0) return line.substr(6, 16);
    return "";
}

void Emit(std::ostream& out, const std::array<uint8_t, 315>& map, const char* end) {
    out << "    {";
    for (int i = 0; i < 315; ++i) out << (i ? "," : "") << static_cast<int>(map[i]);
    out << "}" << end << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && !(argc == 4 && std::string(argv[3]) == "--allow-gaps")) {
        std::fprintf(stderr, "usage: floormaps <floors folder> <output .cpp> [--allow-gaps]\n");
        return 2;
    }
    const bool allowGaps = argc == 4;
    const fs::path folder = argv[1];
    std::array<uint8_t, 315> fallback{};
    if (!Load(folder / "fallback.txt", -1, fallback)) return 1;
    std::ostringstream out;
    out << "// Made by tools/floormaps from floors/*.txt. Do not edit.\n"
        << "#include \"floors/floor_table.h\"\n\n"
        << "const uint8_t kFallbackFloorMap[315] =\n";
    Emit(out, fallback, ";");
    out << "\nconst uint8_t kBuiltInFloorMaps[][315] = {\n";
    int count = 0, gaps = 0;
    bool contiguous = true;
    auto gap = [&](const std::string& what) {
        ++gaps;
        std::fprintf(stderr, "%s%s\n", allowGaps ? "floors: warning: " : "floors: ", what.c_str());
    };
    for (int n = 0; n <= kFinalFloor; ++n) {
        char name[16], replayName[16];
        std::snprintf(name, sizeof name, "%03d.txt", n);
        std::snprintf(replayName, sizeof replayName, "%03d.replay", n);
        if (!fs::exists(folder / name)) {
            gap(std::string("floor ") + name + " is missing");
            contiguous = false;
            continue;
        }
        std::array<uint8_t, 315> map{};
        if (!Load(folder / name, n, map)) return 1;
        if (!fs::exists(folder / replayName)) {
            gap(std::string(name) + " has no replay");
        } else {
            const std::string named = ReplayMapHash(ReadAll(folder / replayName));
            if (named != MapHashText(map.data()))
                gap(std::string(replayName) + " was made for another version of its map (" +
                    (named.empty() ? "no # map line" : named) + ", the map is " + MapHashText(map.data()) + ")");
        }
        if (!contiguous) continue;
        Emit(out, map, ",");
        ++count;
    }
    if (gaps > 0 && !allowGaps) {
        std::fprintf(stderr, "floors: %d problems; configure with -DHOROTAMU_ALLOW_FLOOR_GAPS=ON while designing\n", gaps);
        return 1;
    }
    out << "};\n\nconst int kBuiltInFloorMapCount = " << count << ";\n";
    // Unchanged output is left alone, so a new replay does not rebuild the game.
    if (fs::exists(argv[2]) && ReadAll(argv[2]) == out.str()) return 0;
    const std::string temp = std::string(argv[2]) + ".tmp";
    std::ofstream(temp) << out.str();
    fs::rename(temp, argv[2]);
    return 0;
}
