/*
 * Finds input that clears a floor by beam search over a fixed table of move patterns. Each depth,
 * every kept game is expanded with every move, split across threads. Children already reached in
 * this try are dropped by state key, and the rest are ranked by score (items taken, then nearness
 * to the next target). At most two per variety bucket are kept, up to the beam width. Path nodes
 * record what each kept move played, so the winning or best chain can be turned back into held
 * runs. A try that fails restarts with the beam four times wider, until the widest allowed beam or
 * the CPU time limit.
 */
#include "search.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <thread>
#include <unordered_map>

#include "floor_graph.h"
#include "floor_runs.h"
#include "input/input.h"
#include "play/flow.h"
#include "state_key.h"

namespace {

enum class MoveKind { kHold, kClimb, kJump, kShoot, kWaitChange };

struct Move {
    MoveKind kind;
    uint32_t pad;
    // Apply may stop a climb, shot or wait before this many frames, so the frames it returns, not
    // this, are what was played.
    int frames;   // held frames, or the most a longer move may take
};

constexpr uint32_t kL = kPadLeft, kR = kPadRight, kU = kPadUp, kD = kPadDown;
constexpr uint32_t kShootButton = PadButton(1), kJumpButton = PadButton(2);

// Every state is tried with all 22 entries, so one layer of n games costs 22n calls to Apply;
// adding an entry grows each layer's work by n.
const Move kMoves[] = {
    {MoveKind::kHold, 0, 6},           {MoveKind::kHold, 0, 24},     {MoveKind::kHold, 0, 60},
    {MoveKind::kHold, kL, 6},          {MoveKind::kHold, kR, 6},
    {MoveKind::kHold, kL, 16},         {MoveKind::kHold, kR, 16},
    {MoveKind::kHold, kU, 8},          {MoveKind::kHold, kD, 8},
    {MoveKind::kClimb, kU, 120},       {MoveKind::kClimb, kD, 120},
    {MoveKind::kJump, 0, 20},          {MoveKind::kJump, kL, 16},   {MoveKind::kJump, kR, 16},
    {MoveKind::kJump, kL, 32},         {MoveKind::kJump, kR, 32},
    {MoveKind::kShoot, 0, 28},         {MoveKind::kShoot, kL, 28},  {MoveKind::kShoot, kR, 28},
    {MoveKind::kShoot, kU, 28},        {MoveKind::kShoot, kD, 28},
    {MoveKind::kWaitChange, 0, 240},
};
constexpr int kMoveCount = static_cast<int>(std::size(kMoves));

// A move as it was played: at most two runs of held input.
struct Played {
    // Two runs suffice because each Apply case calls Add at most twice; a third distinct run would
    // overflow the array.
    HeldRun runs[2];
    int count = 0;
    void Add(uint32_t pad, int frames) {
        if (frames <= 0) return;
        // Runs with the same pad merge, and empty runs are dropped, so played frames sum exactly
        // to the frames stepped.
        if (count > 0 && runs[count - 1].pad == pad) runs[count - 1].frames += frames;
        else runs[count++] = {pad, frames};
    }
};

bool Over(const Game& g) { return g.flow.floorOver != 0 || g.frame.scene != kScenePlay; }

bool Won(const Game& g, bool lastFloor) {
    // On the last floor winning means reaching the ending scene; floorOver alone is not checked
    // there.
    if (lastFloor) return g.frame.scene == kSceneEnding;
    // The door ends the floor before the player is marked as gone through it; a catch marks
    // the player at once.
    return g.flow.floorOver != 0 && g.player.state != kOutCaught;
}

void Frame(Game& g, uint32_t pad) { PlayFrame(g, pad); }

// Cells that stop bodies, clock blocks included: a wait ends when this changes.
uint64_t BlockingKey(const Game& g) {
    // FNV-1a over each cell's blocking value times two plus an enemy bit, then each switch state,
    // so a block, an enemy moving cells or a switch flip all change the key.
    uint64_t h = 1469598103934665603ull;
    for (int i = 0; i < kCells; ++i)
        h = (h ^ (g.floor.cells[i].blocksBody * 2u + (g.enemies.cellMap[i] ? 1u : 0u))) * 1099511628211ull;
    for (int s : g.floor.switchState) h = (h ^ static_cast<uint32_t>(s)) * 1099511628211ull;
    return h;
}

bool ClimbingState(const Game& g) { return g.player.state == kClimbing || g.player.state == kLadderTop; }

bool ShotsInFlight(const Game& g) { return g.shots.list.tail != 0; }

// Each case stops as soon as the game is over, and records only the frames actually played. Search
// replays a chosen move on a fresh copy of its parent and expects the same result, so every case
// must depend only on the game it is given.
Played Apply(Game& g, const Move& m) {
    Played out;
    int n = 0;
    switch (m.kind) {
        case MoveKind::kHold:
            for (; n < m.frames && !Over(g); ++n) Frame(g, m.pad);
            out.Add(m.pad, n);
            break;
        case MoveKind::kClimb: {
            for (; n < m.frames && !Over(g); ++n) {
                Frame(g, m.pad);
                // The frame just played is counted before breaking. A climb that leaves the ladder
                // right after the third frame returns n = 3, not 2. The n >= 2 guard lets the
                // first frames start the climb.
                if (n >= 2 && !ClimbingState(g)) { ++n; break; }
            }
            out.Add(m.pad, n);
            break;
        }
        case MoveKind::kJump: {
            // Jump pressed for four frames (the crouch), then released so the next jump presses anew.
            const int press = 4;
            // With the neutral jump of 20 frames: 4 frames with the jump button, then 16 with only
            // the direction, 20 in all.
            for (; n < press && !Over(g); ++n) Frame(g, m.pad | kJumpButton);
            out.Add(m.pad | kJumpButton, n);
            int rest = 0;
            for (; rest < m.frames - press && !Over(g); ++rest) Frame(g, m.pad);
            out.Add(m.pad, rest);
            break;
        }
        case MoveKind::kShoot: {
            // The shoot press is one frame. Then up to 28 idle frames follow, ending once at least
            // four have passed, no shot is in flight and the player has stopped shooting, so a
            // shot lasts 5 to 29 frames.
            if (!Over(g)) {
                Frame(g, m.pad | kShootButton);
                out.Add(m.pad | kShootButton, 1);
            }
            for (; n < m.frames && !Over(g); ++n) {
                Frame(g, 0);
                if (n >= 3 && !ShotsInFlight(g) && g.player.state != kShooting) { ++n; break; }
            }
            out.Add(0, n);
            break;
        }
        case MoveKind::kWaitChange: {
            // Idles until something that blocks bodies changes, or 240 frames pass.
            const uint64_t before = BlockingKey(g);
            for (; n < m.frames && !Over(g); ++n) {
                Frame(g, 0);
                if (BlockingKey(g) != before) { ++n; break; }
            }
            out.Add(0, n);
            break;
        }
    }
    return out;
}

uint64_t Mix(uint64_t h, uint64_t v) { return (h ^ (v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2))) * 0x100000001B3ull; }

// Kept-states variety: the player's cell, items, switches and where the ice stands.
uint64_t BucketKey(const Game& g) {
    // The player's column times 64 plus row, so cells differ as long as rows stay under 64.
    uint64_t h = Mix(0, static_cast<uint32_t>(ColumnOf(g.player.x) * 64 + RowOf(g.player.y)));
    h = Mix(h, static_cast<uint32_t>(g.floor.itemsTaken));
    // Only whether each switch state is negative counts here, unlike the blocking key, which mixes
    // in the raw value.
    for (int s : g.floor.switchState) h = Mix(h, s < 0 ? 0 : 1);
    for (int i = 0; i < kCells; ++i)
        if (g.enemies.cellMap[i]) h = Mix(h, static_cast<uint32_t>(i));
    for (int i = 0; i < kCells; ++i) {
        const CellRecord& c = g.floor.cells[i];
        if (c.kind == kKindIceToggle || c.kind == kKindIceOnce || c.kind == kKindBreakable) h = Mix(h, c.blocksBody + 7u * i);
    }
    return h;
}

// A set of 64-bit keys: open addressing, 0 marks a free slot.
class KeySet {
public:
    // The slot count stays a power of two, so masking with size - 1 picks the home slot.
    KeySet() : slots_(1 << 16, 0) {}
    bool Insert(uint64_t key) {
        // 0 marks a free slot, so key 0 is stored as 1 and cannot be told apart from a real key 1.
        if (key == 0) key = 1;
        // Keeps the table at most half full. With 65536 slots, the insert that would make 32769
        // keys doubles it first, so probing always finds a free slot.
        if (2 * (used_ + 1) > slots_.size()) Grow();
        const size_t mask = slots_.size() - 1;
        for (size_t i = key & mask;; i = (i + 1) & mask) {
            if (slots_[i] == key) return false;
            if (slots_[i] == 0) {
                slots_[i] = key;
                ++used_;
                return true;
            }
        }
    }
    void Clear() {
        std::fill(slots_.begin(), slots_.end(), 0);
        used_ = 0;
    }

private:
    void Grow() {
        // Reinserting into the doubled table leaves it a quarter full, so these Insert calls never
        // grow again.
        std::vector<uint64_t> old(slots_.size() * 2, 0);
        old.swap(slots_);
        used_ = 0;
        for (uint64_t k : old)
            if (k) Insert(k);
    }
    std::vector<uint64_t> slots_;
    size_t used_ = 0;
};

struct Scorer {
    // One distance field per layout key, built on first use. Past 20000 fields the whole cache is
    // dropped rather than trimmed.
    std::unordered_map<uint64_t, DistanceField> fields;
    int Distance(const Game& g) {
        const uint64_t key = LayoutKey(g);
        auto it = fields.find(key);
        if (it == fields.end()) {
            if (fields.size() > 20000) fields.clear();
            bool target[kCells];
            FindTargets(g, target);
            it = fields.emplace(key, DistanceField{}).first;
            BuildDistanceField(g, target, it->second);
        }
        const int col = ColumnOf(g.player.x), row = RowOf(g.player.y);
        // Off the grid counts as kFar, so such states rank near the bottom.
        if (col < 0 || col >= kColumns || row < 0 || row >= kRows) return kFar;
        return it->second.cost[CellIndex(col, row)];
    }
    int64_t Score(const Game& g) {
        // Each item is worth a million, and each unit of distance costs 16. One more item
        // outweighs any distance under 62500.
        return static_cast<int64_t>(g.floor.itemsTaken) * 1000000 - 16 * Distance(g);
    }
};

struct Child {
    // A won child gets INT64_MAX, so the descending sort puts it first and selection stops there.
    int64_t score;
    uint64_t key, bucket;
    // parent indexes the layer being expanded; move indexes kMoves.
    int parent, move;
    bool won;
};

struct PathNode {
    // Index of the previous node in paths, or -1 for a move made from the start game.
    int parent;
    Played played;
};

struct Worker {
    // Each thread gets its own scratch game, scorer cache and child list. Threads share only the
    // layer, which they only read.
    std::unique_ptr<Game> scratch = std::make_unique<Game>();
    Scorer scorer;
    std::vector<Child> children;
    int64_t stepped = 0;
};

void Expand(Worker& w, const std::vector<Game>& layer, int begin, int end, bool lastFloor) {
    w.children.clear();
    for (int i = begin; i < end; ++i)
        for (int m = 0; m < kMoveCount; ++m) {
            Game& g = *w.scratch;
            g = layer[i];
            Apply(g, kMoves[m]);
            ++w.stepped;
            const bool won = Won(g, lastFloor);
            // Over but not won is dropped. Only keys and scores are kept; the played game is
            // thrown away.
            if (!won && Over(g)) continue;   // caught
            w.children.push_back({won ? INT64_MAX : w.scorer.Score(g), StateKey(g), BucketKey(g), i, m, won});
        }
}

double CpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

}  // namespace

SearchResult Search(const Game& start, const SearchOptions& o) {
    SearchResult result;
    const double startCpu = CpuSeconds();
    const int threads = std::max(1, o.threads);
    std::vector<Worker> workers(threads);
    KeySet seen;
    std::vector<PathNode> paths;
    int bestPath = -1;
    int64_t bestScore = INT64_MIN;
    Scorer rootScorer;

    for (int beam = o.beam; beam <= o.maxBeam; beam *= 4) {
        result.beam = beam;
        // Seen keys and path nodes start over in each try, so a wider beam may revisit states a
        // narrower one reached.
        seen.Clear();
        paths.clear();
        std::vector<Game> layer(1, start), next;
        std::vector<int> layerPath(1, -1), nextPath;
        seen.Insert(StateKey(start));
        int won = -1;
        int64_t tryBest = INT64_MIN;
        int sinceBetter = 0, tryDepth = 0;
        // A try ends at the depth limit, on a win, with an empty layer, or after patience layers
        // whose top score did not rise.
        for (int d = 0; d < o.depth && won < 0 && !layer.empty() && sinceBetter < o.patience; ++d) {
            if (CpuSeconds() - startCpu > o.timeLimit) break;
            tryDepth = d;
            const int n = static_cast<int>(layer.size());
            std::vector<std::thread> pool;
            // Thread t takes n*t/threads up to n*(t+1)/threads, and the caller takes the first
            // share. For n = 10 and 3 threads that is 0..3, 3..6 and 6..10.
            for (int t = 1; t < threads; ++t)
                pool.emplace_back(Expand, std::ref(workers[t]), std::cref(layer), n * t / threads, n * (t + 1) / threads,
                                  o.lastFloor);
            Expand(workers[0], layer, 0, n / threads, o.lastFloor);
            for (std::thread& t : pool) t.join();

            std::vector<Child> all;
            for (Worker& w : workers) all.insert(all.end(), w.children.begin(), w.children.end());
            std::vector<Child> fresh;
            fresh.reserve(all.size());
            // Children are deduplicated in worker order, and seen is kept across depths. A state
            // reached at an earlier depth, or by an earlier worker, is never kept again.
            for (const Child& c : all)
                if (seen.Insert(c.key)) fresh.push_back(c);
            // The stable sort keeps worker and move order among equal scores, so the chosen states
            // do not depend on thread timing.
            std::stable_sort(fresh.begin(), fresh.end(), [](const Child& a, const Child& b) { return a.score > b.score; });
            std::unordered_map<uint64_t, int> perBucket;
            std::vector<Child> chosen;
            for (const Child& c : fresh) {
                if (static_cast<int>(chosen.size()) >= beam) break;
                // At most two children per bucket; won children skip the cap.
                if (!c.won && ++perBucket[c.bucket] > 2) continue;
                chosen.push_back(c);
                if (c.won) break;
            }
            next.resize(chosen.size());
            nextPath.resize(chosen.size());
            for (size_t k = 0; k < chosen.size(); ++k) {
                const Child& c = chosen[k];
                // The kept game is rebuilt by replaying the move on a copy of its parent, and this
                // replay's runs are what the path records.
                next[k] = layer[c.parent];
                const Played played = Apply(next[k], kMoves[c.move]);
                paths.push_back({layerPath[c.parent], played});
                nextPath[k] = static_cast<int>(paths.size()) - 1;
                if (c.won) won = nextPath[k];
                // The best score is tracked over all depths of this try. A win always takes
                // bestPath, even on a tie.
                if (c.score > bestScore || (c.won && won == nextPath[k])) {
                    bestScore = c.score;
                    bestPath = nextPath[k];
                }
            }
            layer.swap(next);
            layerPath.swap(nextPath);
            if (!chosen.empty() && chosen[0].score > tryBest) {
                tryBest = chosen[0].score;
                sinceBetter = 0;
            } else {
                ++sinceBetter;
            }
        }
        // Walks parent links back to the root, then plays the chain forward. Runs that touch
        // across moves with the same pad merge into one.
        auto trace = [&](int node) {
            std::vector<HeldRun> runs;
            std::vector<int> chain;
            for (int p = node; p >= 0; p = paths[p].parent) chain.push_back(p);
            for (auto it = chain.rbegin(); it != chain.rend(); ++it)
                for (int r = 0; r < paths[*it].played.count; ++r) {
                    const HeldRun& h = paths[*it].played.runs[r];
                    if (!runs.empty() && runs.back().pad == h.pad) runs.back().frames += h.frames;
                    else runs.push_back(h);
                }
            return runs;
        };
        if (o.verbose)
            std::fprintf(stderr, "beam %d: %s at move %d, best score %lld, %.1f CPU s\n", beam,
                         won >= 0 ? "won" : "gave up", tryDepth, static_cast<long long>(tryBest), CpuSeconds() - startCpu);
        if (won >= 0) {
            result.solved = true;
            result.input = trace(won);
            break;
        }
        // Out of time, or a fourfold wider beam would pass maxBeam: the best-scoring partial path
        // is returned unsolved.
        if (CpuSeconds() - startCpu > o.timeLimit || beam * 4 > o.maxBeam) {
            if (bestPath >= 0) result.input = trace(bestPath);
            break;
        }
        // A try that falls short starts its best tracking over, so the fallback path comes only
        // from the last try.
        bestPath = -1;
        bestScore = INT64_MIN;
    }
    for (const Worker& w : workers) result.states += w.stepped;
    for (const HeldRun& h : result.input) result.playFrames += h.frames;
    result.cpuSeconds = CpuSeconds() - startCpu;
    if (!result.solved) {
        // Replays the best partial input from the start to describe where it stalled. The distance
        // comes from a fresh scorer and is reported halved as steps.
        Game& g = *workers[0].scratch;
        g = start;
        for (const HeldRun& h : result.input)
            for (int f = 0; f < h.frames && !Over(g); ++f) Frame(g, h.pad);
        result.stall = "best try: " + std::to_string(g.floor.itemsTaken) + "/" + std::to_string(g.floor.itemTotal) +
                       " items, player in cell (" + std::to_string(ColumnOf(g.player.x)) + ", " +
                       std::to_string(RowOf(g.player.y)) + "), " + std::to_string(rootScorer.Distance(g) / 2) +
                       " steps from the next target";
    }
    return result;
}
