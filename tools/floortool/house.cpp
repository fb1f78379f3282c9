#include "house.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "driver.h"
#include "floor_runs.h"
#include "floors/floor_check.h"
#include "floors/floor_start.h"
#include "hesitation.h"
#include "kit/headless/headless.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 320, kHeight = 240, kAcross = 10, kGap = 4;

const char* const kKindNames[kKinds] = {
    "hazard", "spring", "ladder", "ice", "one-time ice", "breakable block", "clock block", "gates",
    "switches and doors", "body block", "shot block", "warp", "watcher", "vertical shuttle",
    "horizontal shuttle", "vertical patroller", "horizontal patroller", "walker", "gunner", "turret",
    "crawler", "flame", "fire",
};

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The game started once and left at the title, so floors can be built one after another.
bool StartAtTitle(Game& g) {
    RunStart start;
    start.floor = 0;
    const RunResult r = RunReplay(g, Replay{}, 0, nullptr, start);
    return r.started && r.outcome == FrameOutcome::kContinue;
}

}  // namespace

int DrawFloorSheet(const std::string& png) {
    const int rows = (kFinalFloor + 1 + kAcross - 1) / kAcross;
    const int w = kAcross * (kWidth + kGap) + kGap, h = rows * (kHeight + kGap) + kGap;
    std::vector<uint32_t> sheet(static_cast<size_t>(w) * h, 0xFF202020u);
    std::vector<uint32_t> picture(kWidth * kHeight);
    static Game game;
    for (int n = 0; n <= kFinalFloor; ++n) {
        RunStart start;
        start.floor = n;
        Replay replay;
        bool ok = false;
        const int at = kIntroFrames + 2;
        const RunResult r = RunReplay(game, replay, at + 1, [&](int frame, const Game& g) {
            if (frame == at) ok = kit::headless::ReadPicture(g.frame.offscreen, picture.data(), kWidth, kHeight);
        }, start);
        if (r.outcome == FrameOutcome::kContinue) FinishRun(game, FrameOutcome::kEndAbrupt);
        if (!ok) {
            std::fprintf(stderr, "floortool: floor %d could not be drawn\n", n);
            return 1;
        }
        const int x0 = kGap + (n % kAcross) * (kWidth + kGap), y0 = kGap + (n / kAcross) * (kHeight + kGap);
        for (int y = 0; y < kHeight; ++y)
            std::copy(picture.begin() + y * kWidth, picture.begin() + (y + 1) * kWidth,
                      sheet.begin() + static_cast<size_t>(y0 + y) * w + x0);
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(sheet.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    const bool saved = s && IMG_SavePNG(s, png.c_str()) == 0;
    if (s) SDL_FreeSurface(s);
    if (!saved) {
        std::fprintf(stderr, "floortool: cannot write %s\n", png.c_str());
        return 1;
    }
    return 0;
}

int WriteFloorTable(const std::string& floorsDir, const std::string& out) {
    static Game game, root;
    if (!StartAtTitle(game)) {
        std::fprintf(stderr, "floortool: the game did not start\n");
        return 1;
    }
    std::ostringstream md;
    md << "# The floor table\n\n"
       << "Made by `floortool table` from `floors/NNN.txt` and `NNN.replay`; do not edit. The game shows\n"
       << "floor N as N + 1. *Features* are the events the floor's replay must show (`run --events`);\n"
       << "*frames* are the replay's frames of play to the clear; *CPU s* and *states* are the solver's\n"
       << "effort (blank: the replay was written by hand and checked);\n"
       << "*pauses* is the hesitation figure: at up to " << kHesitationMoments << " moments spread over the replay\n"
       << "where the player stands, walks or climbs, a pause of " << kHesitationFrames << " frames with no button held is\n"
       << "put in and the rest of the replay played on unchanged; it counts the pauses after which the\n"
       << "floor still clears (a signal of how much a floor forgives a moment's doubt, not a proof: a\n"
       << "player adapts);\n"
       << "*met* counts the 23 kinds of cell and enemy met by the end of the floor, in order.\n\n"
       << "| floor | idea | features | new kinds | frames | CPU s | states | pauses | met |\n"
       << "|---:|---|---|---|---:|---:|---:|---:|---:|\n";
    uint8_t met[kKinds] = {};
    for (int n = 0; n <= kFinalFloor; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "%03d", n);
        const fs::path map = fs::path(floorsDir) / (std::string(name) + ".txt");
        if (!fs::exists(map)) continue;
        std::string idea, features, frames = "", cpu = "", states = "";
        Replay played;
        std::istringstream lines(ReadAll(map));
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind(';', 0) != 0) continue;
            std::string text = line.substr(1);
            while (!text.empty() && text[0] == ' ') text.erase(0, 1);
            if (text.rfind("features:", 0) == 0) features = text.substr(9);
            else if (idea.empty()) idea = text;
        }
        const fs::path replayPath = fs::path(floorsDir) / (std::string(name) + ".replay");
        if (fs::exists(replayPath)) {
            const std::string text = ReadAll(replayPath);
            Replay replay;
            std::string error;
            if (ParseReplay(text, replay, error)) played = replay;
            std::istringstream rl(text);
            for (std::string line; std::getline(rl, line);) {
                double c = 0;
                long long st = 0;
                if (std::sscanf(line.c_str(), "# solver %lf CPU s, %lld states", &c, &st) == 2) {
                    char b[32];
                    std::snprintf(b, sizeof b, "%.1f", c);
                    cpu = b;
                    states = std::to_string(st);
                }
            }
        }
        for (uint8_t& k : game.settings.progress.kindMet) k = 0;
        StartFloor(game, n, 0);
        std::string fresh;
        int count = 0;
        for (int k = 0; k < kKinds; ++k) {
            if (game.settings.progress.kindMet[k] && !met[k]) fresh += std::string(fresh.empty() ? "" : ", ") + kKindNames[k];
            met[k] |= game.settings.progress.kindMet[k];
            count += met[k];
        }
        // Play frames: from the end of the intro to the clear (or to the ending's start).
        std::string pauses;
        int end = -1;
        if (ToFirstPlayFrame(game)) {
            if (!played.steps.empty()) {
                root = game;
                SilenceCopy(root);
                const HesitationFigure figure = Hesitation(root, RunsOf(played, kIntroFrames));
                if (figure.tried > 0) pauses = std::to_string(figure.cleared) + "/" + std::to_string(figure.tried);
            }
            Replay play;
            play.steps = StepsFrom(played, kIntroFrames);
            PlayStartedFloorLogic(game, play, play.TotalFrames(), [&](int frame, const Game& g) {
                if (end < 0 && (g.flow.floorOver || g.frame.scene == kSceneEnding)) end = frame + 1;
            });
        }
        if (end > 0) frames = std::to_string(end);
        while (!features.empty() && features[0] == ' ') features.erase(0, 1);
        md << "| " << n << " | " << idea << " | " << features << " | " << fresh << " | " << frames << " | " << cpu
           << " | " << states << " | " << pauses << " | " << count << " |\n";
    }
    FinishRun(game, FrameOutcome::kEndAbrupt);
    // Written beside and renamed over the old table, so a failed write leaves the old one whole.
    const std::string temp = out + ".tmp";
    {
        std::ofstream file(temp, std::ios::binary);
        file << md.str();
        if (!file) {
            std::fprintf(stderr, "floortool: cannot write %s\n", temp.c_str());
            return 1;
        }
    }
    if (std::rename(temp.c_str(), out.c_str()) != 0) {
        std::fprintf(stderr, "floortool: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
