// assetgen_sound <assets dir> <game_files dir> <stamp file>
//
// Renders the sound effects (assets/sound/effects.txt → game_files/sound/*.wav) and the tunes
// (assets/sound/music/*.txt with the drum kit assets/sound/drums.txt → game_files/bgm/*.ogg),
// then writes the stamp file. Any fault ends it with a message and a non-zero exit.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "encode.h"
#include "recipe.h"
#include "score.h"

namespace fs = std::filesystem;

namespace {

// The effects the game loads, in effect-id order.
const char* const kEffects[] = {
    "vok_menu_001", "vok_menu_002", "vok_shot_001", "vok_ice_001",  "vok_ice_002",
    "cursor18",     "vok_hit_001",  "vok_break_001", "clock01",     "open15",
    "pyoro21",      "buble00",      "vok_fire_001", "cursor14",     "vok_fire_002",
    "fire00",       "vok_hit_002",  "vok_fire_003", "fall05",       "freeze02",
    "vok_warp_001", "vok_open_001", "warp01",       "vok_ice_003",  "vok_open_002",
};

// The tunes, in music-slot order, with the restart position the game sets (-1: played once).
const struct {
    // File stem shared by the score under assets/sound/music and the .ogg written to
    // game_files/bgm.
    const char* name;
    // Restart point in milliseconds; Run requires the score's loop value to equal it, and -1 pairs
    // with a score marked once.
    int loopMs;
} kTunes[] = {
    {"ramev-dungeon04", 15510}, {"kib_forest004", 3720},  {"kib_cave014", 250},
    {"kib_cave016", 250},       {"ramev-dungeon08", 10265}, {"kib_battle061", 3080},
    {"kib_comical009", 9960},   {"kib_fanfare007", 5400}, {"kib_fanfare008", -1},
};

// Vorbis quality passed to WriteOgg for every tune.
constexpr float kOggQuality = 0.4f;
// Each tune's stream serial is this base plus its index in kTunes, so serials stay fixed as long
// as the table order does.
constexpr int kOggSerialBase = 0x486f7200;

// Reads the whole file unchanged in binary mode; a file that cannot be opened throws with its
// path.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Writes every output before the stamp, so any throw leaves the stamp untouched; effects come
// first, then the drum kit and the tunes that depend on it.
void Run(const fs::path& assets, const fs::path& gameFiles, const fs::path& stamp) {
    const fs::path soundDir = gameFiles / "sound";
    const fs::path bgmDir = gameFiles / "bgm";
    fs::create_directories(soundDir);
    fs::create_directories(bgmDir);

    const fs::path effectsPath = assets / "sound" / "effects.txt";
    const auto recipes = snd::ParseRecipes(ReadText(effectsPath), effectsPath.string());
    // Recipes and the table must match one to one: this check rejects extra recipes, the loop
    // below rejects missing ones, and ParseRecipes already rejects duplicate names.
    std::set<std::string> wanted(std::begin(kEffects), std::end(kEffects));
    for (const auto& r : recipes) {
        if (wanted.count(r.name) == 0) throw std::runtime_error(effectsPath.string() + ": sound " + r.name + " is not one the game loads");
    }
    for (const char* name : kEffects) {
        const snd::Recipe* recipe = nullptr;
        for (const auto& r : recipes) {
            if (r.name == name) recipe = &r;
        }
        if (recipe == nullptr) throw std::runtime_error(effectsPath.string() + ": no sound " + name);
        // One .wav per effect, written in kEffects order and named after it.
        snd::WriteWav((soundDir / (std::string(name) + ".wav")).string(), snd::RenderRecipe(*recipe));
    }

    const fs::path drumsPath = assets / "sound" / "drums.txt";
    // The kit is rendered once and shared by every score, both for recognising drum letters while
    // parsing and for mixing their hits.
    const snd::DrumKit kit = snd::MakeDrumKit(snd::ParseRecipes(ReadText(drumsPath), drumsPath.string()));
    int serial = kOggSerialBase;
    for (const auto& tune : kTunes) {
        const fs::path scorePath = assets / "sound" / "music" / (std::string(tune.name) + ".txt");
        const snd::Score score = snd::ParseScore(ReadText(scorePath), scorePath.string(), kit);
        // Catches a score file renamed or copied without changing its tune line.
        if (score.name != tune.name) throw std::runtime_error(scorePath.string() + ": tune line says " + score.name);
        if (score.loopMs != tune.loopMs) {
            throw std::runtime_error(scorePath.string() + ": the game restarts this tune at " + std::to_string(tune.loopMs) +
                                     " ms, the score says " + std::to_string(score.loopMs));
        }
        const snd::Rendered pcm = snd::RenderScore(score, kit);
        snd::WriteOgg((bgmDir / (std::string(tune.name) + ".ogg")).string(), pcm.left, pcm.right, kOggQuality, serial++,
                      tune.name);
    }

    std::ofstream out(stamp, std::ios::trunc);
    out << "sound: " << std::size(kEffects) << " effects, " << std::size(kTunes) << " tunes\n";
    // Flushing before the check makes a failed write show up here rather than at the stream's
    // destruction.
    if (!out.flush()) throw std::runtime_error("cannot write " + stamp.string());
}

}  // namespace

int main(int argc, char** argv) {
    // Exit code 2 for wrong usage, 1 for any std::exception thrown while running, 0 on success.
    if (argc != 4) {
        std::fprintf(stderr, "usage: assetgen_sound <assets dir> <game_files dir> <stamp file>\n");
        return 2;
    }
    try {
        Run(argv[1], argv[2], argv[3]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "assetgen_sound: %s\n", e.what());
        return 1;
    }
    return 0;
}
