// solve: searches an input that clears a floor, and writes it as a replay.
//   solve (--floor N | --user-map FILE) [--beam W] [--depth D] [--out FILE]
//
// A beam search over short held inputs ("moves" of a few frames), on copies of the one game
// value: from each kept state every move is tried, states already seen are dropped, and the
// states that have taken the most items (then those nearest the next goal) go on. The replay it
// writes starts at the floor's start (the intro first) and is checked by playing it through the
// whole game before it is written.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "driver.h"
#include "floors/legend.h"
#include "input/input.h"
#include "kit/headless/headless.h"
#include "play/flow.h"

namespace {

struct Move {
    uint32_t pad;
    int frames;
};

// Walking and climbing in short steps, jumps held long enough to rise, shots in four directions.
const std::vector<Move> kMoves = {
    {0, 4},
    {kPadLeft, 4}, {kPadRight, 4}, {kPadUp, 4}, {kPadDown, 4},
    {kPadLeft, 12}, {kPadRight, 12}, {kPadUp, 12}, {kPadDown, 12},
    {PadButton(2), 8}, {PadButton(2) | kPadLeft, 8}, {PadButton(2) | kPadRight, 8},
    {PadButton(2), 20}, {PadButton(2) | kPadLeft, 20}, {PadButton(2) | kPadRight, 20},
    {PadButton(1) | kPadLeft, 2}, {PadButton(1) | kPadRight, 2}, {PadButton(1) | kPadUp, 2},
    {PadButton(1) | kPadDown, 2},
};

struct Node {
    Game game;
    int parent;   // index into the path store
};

struct PathStep {
    int parent;
    int move;
};

uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

// What makes two states the same for the search: where the player is and how it moves, and
// every cell that can change.
uint64_t Key(const Game& g) {
    const Player& p = g.player;
    uint64_t h = 0;
    for (int v : {p.x, p.y, p.state, p.state == kRising || p.state == kFalling || p.state == kCrouching ? p.anim : 0,
                  p.jumpHeld, p.shootHeld, p.mirror, g.floor.itemsTaken, g.flow.floorOver})
        h = Mix(h, static_cast<uint64_t>(static_cast<uint32_t>(v)));
    for (int s : g.floor.switchState) h = Mix(h, static_cast<uint32_t>(s));
    for (const CellRecord& c : g.floor.cells) h = Mix(h, c.kind * 2 + c.blocksBody);
    // Enemies: where each is and what it is doing (not its timers, which never repeat).
    const EnemyPool& pool = g.enemies;
    if (pool.list.tail != 0)
        for (int i = pool.list.next[0];; i = pool.list.next[i]) {
            const EnemyRecord& e = pool.records[i];
            h = Mix(h, static_cast<uint32_t>(e.x * 4096 + e.y) ^ (static_cast<uint64_t>(e.state) << 32));
            if (i == pool.list.tail) break;
        }
    return h;
}

// Higher is better: items first, then being close to the nearest item left (or the door).
int Score(const Game& g) {
    int best = 1 << 30;
    const bool doorOpen = g.floor.itemsTaken >= g.floor.itemTotal;
    for (const CellRecord& c : g.floor.cells)
        if ((!doorOpen && c.kind == kKindItemCell) || (doorOpen && c.kind == kKindGoalDoor))
            best = std::min(best, std::abs(c.x + 8 - g.player.x) + std::abs(c.y + 8 - g.player.y));
    return g.floor.itemsTaken * 100000 - (best == 1 << 30 ? 0 : best);
}

void Step(Game& g, uint32_t pad, int frames) {
    for (int i = 0; i < frames && !g.flow.floorOver; ++i) {
        FoldInput(g.input, static_cast<int32_t>(pad));
        UpdatePlay(g);
    }
}

int Usage() {
    std::fprintf(stderr, "usage: solve (--floor N | --user-map FILE) [--beam W] [--depth D] [--out FILE]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    RunStart start;
    std::array<uint8_t, 315> map{};
    int beam = 3000, depth = 600;
    std::string out;
    for (int i = 1; i + 1 < argc + 1; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) return Usage();
        const char* v = argv[++i];
        if (a == "--floor") start.floor = std::atoi(v);
        else if (a == "--beam") beam = std::atoi(v);
        else if (a == "--depth") depth = std::atoi(v);
        else if (a == "--out") out = v;
        else if (a == "--user-map") {
            std::ifstream in(v);
            std::stringstream text;
            text << in.rdbuf();
            std::string error;
            if (!in || !ParseTextMap(text.str(), map, error)) {
                std::fprintf(stderr, "solve: %s: %s\n", v, in ? error.c_str() : "cannot read");
                return 2;
            }
            start.map = map.data();
        } else return Usage();
    }
    if (start.floor < 0 && !start.map) return Usage();

    // To the first frame of play: the intro runs on the real loop.
    static Game game;
    Replay intro;
    intro.steps.push_back({kIntroFrames, 0, false, false});
    RunReplay(game, intro, kIntroFrames, nullptr, start);
    if (game.frame.scene != kScenePlay) {
        std::fprintf(stderr, "solve: the floor did not start\n");
        return 1;
    }

    std::vector<PathStep> paths;
    std::vector<Node> layer(1);
    layer[0].game = game;
    layer[0].parent = -1;
    std::unordered_set<uint64_t> seen{Key(game)};
    int found = -1;
    for (int d = 0; d < depth && found < 0 && !layer.empty(); ++d) {
        std::vector<Node> next;
        next.reserve(layer.size() * kMoves.size());
        for (const Node& n : layer) {
            for (int m = 0; m < static_cast<int>(kMoves.size()) && found < 0; ++m) {
                Node child{n.game, 0};
                Step(child.game, kMoves[m].pad, kMoves[m].frames);
                if (child.game.flow.floorOver && child.game.player.state == kOutCaught) continue;
                if (!seen.insert(Key(child.game)).second) continue;
                paths.push_back({n.parent, m});
                child.parent = static_cast<int>(paths.size()) - 1;
                if (child.game.flow.floorOver) found = child.parent;
                next.push_back(std::move(child));
            }
        }
        std::stable_sort(next.begin(), next.end(),
                         [](const Node& a, const Node& b) { return Score(a.game) > Score(b.game); });
        if (static_cast<int>(next.size()) > beam) next.resize(beam);
        layer = std::move(next);
        if (d % 20 == 0)
            std::fprintf(stderr, "depth %d: %zu states, best score %d, %zu seen\n", d, layer.size(),
                         layer.empty() ? 0 : Score(layer[0].game), seen.size());
    }
    FinishRun(game, FrameOutcome::kEndAbrupt);
    if (found < 0) {
        std::fprintf(stderr, "solve: no way found\n");
        return 1;
    }

    std::vector<int> moves;
    for (int p = found; p >= 0; p = paths[p].parent) moves.push_back(paths[p].move);
    std::reverse(moves.begin(), moves.end());
    Replay replay = intro;
    for (int m : moves) {
        const Move& mv = kMoves[m];
        if (!replay.steps.empty() && replay.steps.back().pad == mv.pad && replay.steps.size() > 1)
            replay.steps.back().frames += mv.frames;
        else replay.steps.push_back({mv.frames, mv.pad, false, false});
    }
    replay.steps.push_back({120, 0, false, false});   // the clear and the retry menu

    // Played through the whole game, the replay must clear the floor.
    const RunResult check = RunReplay(game, replay, replay.TotalFrames(), nullptr, start);
    const bool cleared = std::string(FloorOutcome(game)) == "cleared";
    if (check.outcome == FrameOutcome::kContinue) FinishRun(game, FrameOutcome::kEndAbrupt);
    if (!cleared) {
        std::fprintf(stderr, "solve: the replay found does not clear the floor when played\n");
        return 1;
    }
    const std::string text = "# found by tools/solve\n" + FormatReplay(replay);
    if (out.empty()) std::fputs(text.c_str(), stdout);
    else std::ofstream(out) << text;
    std::fprintf(stderr, "solve: cleared in %d frames\n", replay.TotalFrames());
    return 0;
}
