// run: the whole game on the headless host.
//   run [--floor N | --user-map FILE] [--frames N] [--replay FILE] [--png FRAME[,FRAME...]]
//       [--png-every K] [--out DIR] [--root DIR] [--user DIR] [--trace K] [--events] [--logic]
// Plays the replay (nothing held past its end) for N frames or until the program ends, from the
// program's start or from the start of a built-in floor or a text-map floor, writes the chosen
// frames' pictures as DIR/frame_NNNNN.png, and prints how the run and the floor ended;
// --trace K prints the player's position and state every K frames; --events prints one line per
// game event (an item taken, an enemy frozen, a door opened...: events.h); --logic runs a floor
// on the game logic alone (no drawing, far faster; no pictures).
#include <array>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "driver.h"
#include "events.h"
#include "floors/legend.h"
#include "kit/headless/headless.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: run [--floor N | --user-map FILE] [--frames N] [--replay FILE] [--png F1,F2,...]\n"
                 "           [--png-every K] [--out DIR] [--root DIR] [--user DIR] [--trace K] [--events] [--logic]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 600, every = 0, trace = 0;
    std::set<int> shots;
    std::string replayPath, mapPath, out = ".";
    RunStart start;
    bool events = false, logic = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--events" || a == "--logic") {
            (a == "--events" ? events : logic) = true;
            continue;
        }
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!v) return Usage();
        if (a == "--frames") frames = std::atoi(v);
        else if (a == "--replay") replayPath = v;
        else if (a == "--floor") start.floor = std::atoi(v);
        else if (a == "--user-map") mapPath = v;
        else if (a == "--png-every") every = std::atoi(v);
        else if (a == "--trace") trace = std::atoi(v);
        else if (a == "--out") out = v;
        else if (a == "--root") kit::headless::SetRoot(v);
        else if (a == "--user") kit::headless::SetUserRoot(v);
        else if (a == "--png") {
            std::istringstream list(v);
            std::string n;
            while (std::getline(list, n, ',')) shots.insert(std::atoi(n.c_str()));
        } else return Usage();
        ++i;
    }
    if (!shots.empty() || every > 0) {
        std::error_code ec;
        std::filesystem::create_directories(out, ec);   // a failure is said per picture below
    }
    Replay replay;
    if (!replayPath.empty()) {
        std::string error;
        if (!ReadReplayFile(replayPath, replay, error)) {
            std::fprintf(stderr, "run: %s: %s\n", replayPath.c_str(), error.c_str());
            return 2;
        }
    }
    std::array<uint8_t, 315> map{};
    if (!mapPath.empty()) {
        std::string error;
        if (!ReadTextMapFile(mapPath, map, error)) {
            std::fprintf(stderr, "run: %s: %s\n", mapPath.c_str(), error.c_str());
            return 2;
        }
        start.map = map.data();
    }
    static Game game;
    static EventWatcher watcher;
    std::vector<EventRecord> found;
    auto watch = [&](int frame, const Game& g) {
        if (!events) return;
        found.clear();
        watcher.Watch(g, found);
        for (const EventRecord& e : found) std::printf("%6d  %-16s %2d %2d\n", frame, EventName(e.event), e.col, e.row);
    };
    if (logic) {
        if (start.floor < 0 && !start.map) return Usage();
        const int played = PlayFloorLogic(game, replay, frames, start, [&](int frame, const Game& g) {
            watch(frame, g);
            if (trace > 0 && frame % trace == 0)
                std::printf("%6d  x %4d y %4d  state %3d  items %d/%d  scene %d\n", frame, g.player.x, g.player.y,
                            g.player.state, g.floor.itemsTaken, g.floor.itemTotal, g.frame.scene);
        });
        FinishRun(game, FrameOutcome::kEndAbrupt);
        std::printf("logic ran %d frames, scene %d, floor %s\n", played, game.frame.scene, FloorOutcome(game));
        return 0;
    }
    const RunResult r = RunReplay(game, replay, frames, [&](int frame, const Game& g) {
        watch(frame, g);
        if (trace > 0 && frame % trace == 0)
            std::printf("%6d  x %4d y %4d  state %3d  items %d/%d  scene %d\n", frame, g.player.x, g.player.y,
                        g.player.state, g.floor.itemsTaken, g.floor.itemTotal, g.frame.scene);
        if (shots.count(frame) || (every > 0 && frame % every == 0)) {
            char name[64];
            std::snprintf(name, sizeof name, "/frame_%05d.png", frame);
            if (!kit::headless::SavePicture(g.frame.offscreen, out + name))
                std::fprintf(stderr, "run: cannot write %s%s\n", out.c_str(), name);
        }
    }, start);
    if (!r.started) {
        std::printf("the game did not start\n");
        return 1;
    }
    if (r.outcome == FrameOutcome::kContinue) FinishRun(game, FrameOutcome::kEndAbrupt);
    std::printf("%s after %d frames, scene %d, floor %s\n", OutcomeName(r.outcome), r.frames, r.scene,
                FloorOutcome(game));
    return 0;
}
