// floormaps: compiles the built-in floors (floors/NNN.txt and floors/fallback.txt) into C++ for
// the game, refusing any map that breaks the rules of built-in floors.
//   floormaps <floors folder> <output .cpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "floors/floor_check.h"
#include "floors/legend.h"

namespace fs = std::filesystem;

namespace {

bool Load(const fs::path& path, int number, std::array<uint8_t, 315>& map) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string why;
    if (!ParseTextMap(text.str(), map, why) || !CheckBuiltInMap(number, map.data(), why)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), why.c_str());
        return false;
    }
    return true;
}

void Emit(std::ostream& out, const std::array<uint8_t, 315>& map, const char* end) {
    out << "    {";
    for (int i = 0; i < 315; ++i) out << (i ? "," : "") << static_cast<int>(map[i]);
    out << "}" << end << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: floormaps <floors folder> <output .cpp>\n");
        return 2;
    }
    const fs::path folder = argv[1];
    std::array<uint8_t, 315> fallback{};
    if (!Load(folder / "fallback.txt", -1, fallback)) return 1;
    std::ostringstream out;
    out << "// Made by tools/floormaps from floors/*.txt. Do not edit.\n"
        << "#include \"floors/floor_table.h\"\n\n"
        << "const uint8_t kFallbackFloorMap[315] =\n";
    Emit(out, fallback, ";");
    out << "\nconst uint8_t kBuiltInFloorMaps[][315] = {\n";
    int count = 0;
    for (; count <= 100; ++count) {
        char name[16];
        std::snprintf(name, sizeof name, "%03d.txt", count);
        if (!fs::exists(folder / name)) break;
        std::array<uint8_t, 315> map{};
        if (!Load(folder / name, count, map)) return 1;
        Emit(out, map, ",");
    }
    out << "};\n\nconst int kBuiltInFloorMapCount = " << count << ";\n";
    const std::string temp = std::string(argv[2]) + ".tmp";
    std::ofstream(temp) << out.str();
    fs::rename(temp, argv[2]);
    return 0;
}
