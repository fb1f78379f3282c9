// solve: searches an input that clears a floor, and writes it as a replay.
//   solve (--floor N | --user-map FILE) [--out FILE] [--time-limit S] [--beam W] [--max-beam W]
//         [--depth D] [--threads T] [--root DIR] [--user DIR] [--verbose] [--no-relax]
//   solve --relax REPLAY (--floor N | --user-map FILE) [--out FILE] [--figures] [--reach F] [--stand F]
//
// The search (search.h) runs on copies of the game value from the floor's first play frame. The
// replay it writes starts at the floor's start (the intro first), names the map it was found for
// and the effort it took, and is checked by playing it through the whole game before it is
// written. On the last floor a replay succeeds when the final object is shot and the ending
// begins. When no way is found the best partial try is written beside FILE as FILE.partial, to
// show where the search stalls. The last line printed is the summary.
//
// Every replay found is relaxed before it is written (relax.h): each change of input moved to the
// middle of its timing window, a stand added before a jump where the replay still clears. The
// effort line is the search's alone. --relax does the same to an existing replay, keeping its
// header; --figures adds how it stands one-frame slips and pauses, before and after. --reach is
// how far a change is tried either way (8 frames), --stand the stand tried before a jump (12
// frames, then half; 0: none); --verbose prints every change's window.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "driver.h"
#include "floors/cells.h"
#include "floors/floor_check.h"
#include "floors/floor_table.h"
#include "floors/legend.h"
#include "hesitation.h"
#include "kit/headless/headless.h"
#include "relax.h"
#include "search.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: solve (--floor N | --user-map FILE) [--out FILE] [--time-limit S] [--beam W]\n"
                 "             [--max-beam W] [--depth D] [--threads T] [--root DIR] [--user DIR] [--verbose]\n"
                 "             [--no-relax] [--reach F] [--stand F]\n"
                 "       solve --relax REPLAY (--floor N | --user-map FILE) [--out FILE] [--figures] [--reach F]\n"
                 "             [--stand F] [--verbose]\n");
    return 2;
}

Replay ReplayOf(const std::vector<HeldRun>& input, int tail) {
    Replay replay;
    replay.steps.push_back({kIntroFrames, 0, false, false});
    for (const HeldRun& h : input) replay.steps.push_back({h.frames, h.pad, false, false});
    replay.steps.push_back({tail, 0, false, false});
    return replay;
}

bool WriteText(const std::string& path, const std::string& text) {
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary);
        out << text;
        if (!out) return false;
    }
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

// Played through the whole game from the floor's start, the replay clears the floor (on the last
// floor, starts the ending).
bool PlaysThrough(const Replay& replay, const RunStart& start, bool lastFloor) {
    static Game game;
    const RunResult check = RunReplay(game, replay, replay.TotalFrames(), nullptr, start);
    const bool ok = lastFloor ? game.frame.scene == kSceneEnding : std::string(FloorOutcome(game)) == "cleared";
    if (check.outcome == FrameOutcome::kContinue) FinishRun(game, FrameOutcome::kEndAbrupt);
    return ok;
}

// The leading comment lines of a replay's text, without an earlier "# relaxed" line.
std::string HeaderOf(const std::string& text) {
    std::istringstream lines(text);
    std::string header;
    for (std::string line; std::getline(lines, line) && line.rfind('#', 0) == 0;)
        if (line.rfind("# relaxed:", 0) != 0) header += line + "\n";
    return header;
}

std::string Fraction(int part, int whole) {
    char text[48];
    std::snprintf(text, sizeof text, "%d/%d (%.0f %%)", part, whole, whole ? 100.0 * part / whole : 0.0);
    return text;
}

// One-frame slips that lose the floor, and pauses that still clear: "slips 3/80, pauses 20/24".
std::string Figures(const Game& root, const Replay& replay) {
    const std::vector<HeldRun> runs = RunsOf(replay, kIntroFrames);
    const ShiftFigure slips = OneFrameShifts(root, runs);
    const HesitationFigure pauses = Hesitation(root, runs);
    return "slips losing the floor " + Fraction(slips.failed, slips.tried) + ", pauses still clearing " +
           Fraction(pauses.cleared, pauses.tried);
}

// solve --relax: relaxes an existing replay of the floor whose first play frame is `root`.
int RelaxFile(const Game& root, const RunStart& start, const std::string& path, const std::string& out,
              const std::string& mapHash, bool figures, RelaxOptions options) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    Replay replay;
    std::string error;
    if (!in || !ParseReplay(text.str(), replay, error)) {
        std::fprintf(stderr, "solve: %s: %s\n", path.c_str(), in ? error.c_str() : "cannot read");
        return 2;
    }
    std::string header = HeaderOf(text.str());
    const size_t named = header.find("# map ");
    if (named != std::string::npos && header.compare(named + 6, mapHash.size(), mapHash) != 0) {
        std::fprintf(stderr, "solve: %s was made for another version of the map\n", path.c_str());
        return 1;
    }
    const std::string before = figures ? Figures(root, replay) : "";
    const double cpu0 = static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
    const RelaxReport report = RelaxReplay(root, replay, options);
    const double cpu = static_cast<double>(std::clock()) / CLOCKS_PER_SEC - cpu0;
    if (!report.cleared || report.keys) {
        std::fprintf(stderr, "solve: %s %s\n", path.c_str(),
                     report.keys ? "holds input in the intro, or Escape or Space while playing: left as it was"
                                 : "does not clear the floor");
        return 1;
    }
    if (!PlaysThrough(replay, start, IsLastFloor(root))) {
        std::fprintf(stderr, "solve: the relaxed %s does not %s when played through the game: not written\n",
                     path.c_str(), IsLastFloor(root) ? "start the ending" : "clear the floor");
        return 1;
    }
    header += report.Line();
    const std::string result = header + FormatReplay(replay);
    if (out.empty()) std::fputs(result.c_str(), stdout);
    else if (!WriteText(out, result)) {
        std::fprintf(stderr, "solve: cannot write %s\n", out.c_str());
        return 1;
    }
    std::string summary = report.Line().substr(2);
    summary.pop_back();
    std::printf("%s: %s in %.1f CPU s", path.c_str(), summary.c_str(), cpu);
    if (figures) std::printf("; before: %s; after: %s", before.c_str(), Figures(root, replay).c_str());
    std::printf("\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    RunStart start;
    std::array<uint8_t, 315> map{};
    SearchOptions options;
    std::string out, mapPath, relaxPath;
    bool relax = true, figures = false;
    RelaxOptions relaxOptions;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--verbose" || a == "--no-relax" || a == "--figures") {
            options.verbose |= a == "--verbose";
            relaxOptions.verbose |= a == "--verbose";
            relax &= a != "--no-relax";
            figures |= a == "--figures";
            continue;
        }
        if (i + 1 >= argc) return Usage();
        const char* v = argv[++i];
        if (a == "--floor") start.floor = std::atoi(v);
        else if (a == "--user-map") mapPath = v;
        else if (a == "--out") out = v;
        else if (a == "--relax") relaxPath = v;
        else if (a == "--reach") relaxOptions.reach = std::max(0, std::atoi(v));
        else if (a == "--stand") relaxOptions.stand = std::max(0, std::atoi(v));
        else if (a == "--time-limit") options.timeLimit = std::atof(v);
        else if (a == "--beam") options.beam = std::max(1, std::atoi(v));
        else if (a == "--max-beam") options.maxBeam = std::max(1, std::atoi(v));
        else if (a == "--depth") options.depth = std::max(1, std::atoi(v));
        else if (a == "--threads") options.threads = std::max(1, std::atoi(v));
        else if (a == "--root") kit::headless::SetRoot(v);
        else if (a == "--user") kit::headless::SetUserRoot(v);
        else return Usage();
    }
    if (!mapPath.empty()) {
        std::string error;
        if (!ReadTextMapFile(mapPath, map, error)) {
            std::fprintf(stderr, "solve: %s: %s\n", mapPath.c_str(), error.c_str());
            return 2;
        }
        start.map = map.data();
    } else if (start.floor >= 0 && start.floor <= kFinalFloor) {
        const uint8_t* m = BuiltInFloor(start.floor);
        std::copy(m, m + 315, map.begin());
    } else {
        return Usage();
    }
    // A floor with the final object is won by shooting it: the ending begins.
    options.lastFloor = std::count(map.begin(), map.end(), kCodeFinalObject) > 0;

    // To the first frame of play: the intro runs on the real loop.
    static Game game;
    Replay intro;
    intro.steps.push_back({kIntroFrames, 0, false, false});
    RunReplay(game, intro, kIntroFrames, nullptr, start);
    if (game.frame.scene != kScenePlay) {
        std::fprintf(stderr, "solve: the floor did not start\n");
        return 1;
    }
    static Game root;
    root = game;
    // The search plays no sound: every handle it could start is cleared in its copies.
    for (int32_t& h : root.sound.music) h = 0;
    root.sound.currentMusic = 0;
    FinishRun(game, FrameOutcome::kEndAbrupt);
    if (!relaxPath.empty()) return RelaxFile(root, start, relaxPath, out, MapHashText(map.data()), figures, relaxOptions);

    const SearchResult result = Search(root, options);
    const std::string where = start.map ? mapPath : "floor " + std::to_string(start.floor);
    char summary[256];
    std::snprintf(summary, sizeof summary, "%s: %s in %.1f CPU s, %lld states, %d play frames (beam %d)",
                  where.c_str(), result.solved ? "solved" : "not solved", result.cpuSeconds,
                  static_cast<long long>(result.states), result.playFrames, result.beam);

    // The last floor's ending needs only a moment to begin; a door needs the retry menu's 60 frames.
    Replay replay = ReplayOf(result.input, options.lastFloor ? 30 : 90);
    std::string header = "# " + where + (result.solved ? ": found by tools/solve" : ": best partial try of tools/solve") +
                         "\n# map " + MapHashText(map.data()) + "\n";
    char effort[128];
    std::snprintf(effort, sizeof effort, "# solver %.1f CPU s, %lld states\n", result.cpuSeconds,
                  static_cast<long long>(result.states));
    header += effort;
    if (!result.solved) {
        if (!out.empty() && !WriteText(out + ".partial", header + FormatReplay(replay)))
            std::fprintf(stderr, "solve: cannot write %s.partial\n", out.c_str());
        std::printf("%s; %s\n", summary, result.stall.c_str());
        return 1;
    }

    if (relax) {
        const RelaxReport report = RelaxReplay(root, replay, relaxOptions);
        if (report.cleared && !report.keys) header += report.Line();
    }

    // Played through the whole game, the replay must do what the search saw.
    if (!PlaysThrough(replay, start, options.lastFloor)) {
        std::printf("%s; but the replay does not %s when played\n", summary,
                    options.lastFloor ? "start the ending" : "clear the floor");
        return 1;
    }
    const std::string text = header + FormatReplay(replay);
    if (out.empty()) std::fputs(text.c_str(), stdout);
    else if (!WriteText(out, text)) {
        std::fprintf(stderr, "solve: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("%s\n", summary);
    return 0;
}
