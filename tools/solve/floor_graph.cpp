/*
 * Builds a graph of the moves a player could make between cells of one floor state, then searches
 * it backwards from the target cells so every cell gets its cost to the nearest target. Look reads
 * cells and enemies from the game; AddEdges proposes moves from a cell and keeps only those
 * Look::Enter allows, adding its extra cost to the move's own. FindTargets fills the mask that
 * BuildDistanceField seeds from, and LayoutKey hashes what both depend on. The edge and index
 * buffers are thread_local and reused on every call.
 */
#include "floor_graph.h"

#include <cstdlib>
#include <queue>
#include <utility>
#include <vector>

namespace {

// A read-only view that holds a reference to the game, so it must not outlive g.
struct Look {
    const Game& g;
    // The behaviour of the fire or flame burning in (c, r), or 0.
    int Burning(int c, int r) const {
        // An occupant of 0 or out of record range means nothing burns; of the records, only fire
        // and flame behaviours count.
        const int who = g.floor.cells[CellIndex(c, r)].occupant;
        if (who <= 0 || who >= kEnemyRecords) return 0;
        const int b = g.enemies.records[who].behaviour;
        return b == kFire || b == kFlame ? b : 0;
    }
    uint8_t Kind(int c, int r) const { return g.floor.cells[CellIndex(c, r)].kind; }
    // Leaves out the outer ring of cells, so no edge ever leads onto the border.
    bool Inner(int c, int r) const { return c >= 1 && c < kColumns - 1 && r >= 1 && r < kRows - 1; }
    bool Solid(int c, int r) const {
        // Off the grid counts as solid; inside, a cell is solid when it blocks the body or is
        // marked in the enemies' cell map.
        if (c < 0 || c >= kColumns || r < 0 || r >= kRows) return true;
        const int i = CellIndex(c, r);
        return g.floor.cells[i].blocksBody != 0 || g.enemies.cellMap[i] != 0;
    }
    // Something to stand on in (c, r): a floor, ice, a ladder's top, a spring.
    bool Support(int c, int r) const {
        // Below the bottom row counts as ground, so the lowest row always has support.
        if (r >= kRows) return true;
        const uint8_t k = Kind(c, r);
        // A hazard only holds the player up while something marked in the cell map lies on it.
        if (k == kKindHazard && g.enemies.cellMap[CellIndex(c, r)] == 0) return false;
        if (k == kKindGateDown) return false;
        return Solid(c, r) || k == kKindLadder || k == kKindClockBlock;
    }
    // The extra cost of entering (c, r) moving in direction dir (Direction), or -1 when it cannot
    // be entered that way.
    int Enter(int c, int r, int dir) const {
        // Checks run in order: border, hazard, burner, gate, free cell, cell-map mark, then solid
        // kinds.
        if (!Inner(c, r)) return -1;
        const uint8_t k = Kind(c, r);
        if (k == kKindHazard) return -1;
        switch (Burning(c, r)) {
            case kFire: return -1;        // burns for good
            case kFlame: return 24;       // a shot puts it out for a while
            default: break;
        }
        // Gate kinds match Direction values by their offset from kKindGateUp; only a move in that
        // direction passes, at no extra cost.
        if (k >= kKindGateUp && k <= kKindGateRight) return dir == k - kKindGateUp ? 0 : -1;
        if (!Solid(c, r)) return 0;
        // Checked before the kind switch, so a marked cell costs 10 whatever its kind.
        if (g.enemies.cellMap[CellIndex(c, r)]) return 10;   // ice that will thaw
        switch (k) {
            case kKindClockBlock: return 6;
            case kKindBreakable: return 8;
            case kKindIceToggle: return 8;
            case kKindDoor1: case kKindDoor2: case kKindDoor3: return 40;
            // Any other solid kind is a wall.
            default: return -1;
        }
    }
};

// Cell indices and summed costs are stored as int16.
struct Edge {
    int16_t from, to, cost;
};

// Every edge costs its move's base cost plus Enter's extra; moves Enter refuses add nothing.
void AddEdges(const Look& L, int c, int r, std::vector<Edge>& edges) {
    const int from = CellIndex(c, r);
    auto edge = [&](int tc, int tr, int dir, int cost) {
        const int extra = L.Enter(tc, tr, dir);
        if (extra >= 0) edges.push_back({static_cast<int16_t>(from), static_cast<int16_t>(CellIndex(tc, tr)),
                                         static_cast<int16_t>(cost + extra)});
    };
    const uint8_t here = L.Kind(c, r);
    const bool ladder = here == kKindLadder;
    const bool ladderBelow = L.Kind(c, r + 1) == kKindLadder;
    // Ground is support in the cell below, or a ladder in this cell.
    const bool grounded = L.Support(c, r + 1) || ladder;
    // A warp entrance with a placed exit links only to the exit, at cost 2, and takes no other
    // move; without a placed exit the normal moves apply.
    if (here == kKindWarpEntrance && L.g.floor.placed[kPlacedWarpExit]) {
        const int tc = ColumnOf(L.g.floor.warpExitX), tr = RowOf(L.g.floor.warpExitY);
        if (L.Inner(tc, tr))
            edges.push_back({static_cast<int16_t>(from), static_cast<int16_t>(CellIndex(tc, tr)), 2});
        return;
    }
    if (ladder || ladderBelow) edge(c, r + 1, kDown, 2);
    if (ladder) edge(c, r - 1, kUp, 2);
    if (grounded) {
        // Down through the floor where it can change: a clock block that opens, a block to break,
        // ice to thaw, a door to open.
        if (L.Solid(c, r + 1) && L.Enter(c, r + 1, kDown) > 0) edge(c, r + 1, kDown, 4);
        edge(c - 1, r, kLeft, 2);
        edge(c + 1, r, kRight, 2);
        // Jumps need the cell above free at no extra cost.
        const bool headRoom = L.Enter(c, r - 1, kUp) == 0;
        if (headRoom) {
            edge(c, r - 1, kUp, 3);
            for (int s : {-1, 1})
                for (int d = 1; d <= 2; ++d) {
                    // A two-cell reach stops if the first cell along the raised row is not free.
                    // With s = 1: d = 1 lands on (c+1, r-1) for 5; d = 2 lands on (c+2, r-1) for
                    // 7.
                    if (L.Enter(c + s * (d - 1), r - 1, s < 0 ? kLeft : kRight) != 0 && d > 1) break;
                    edge(c + s * d, r - 1, s < 0 ? kLeft : kRight, 3 + 2 * d);
                    // Across a gap at the same height.
                    if (L.Enter(c + s * d, r - 1, s < 0 ? kLeft : kRight) != 0) break;
                    // With s = 1 this lands on (c+2, r) for 6, or (c+3, r) for 8 when (c+2, r-1)
                    // is free too.
                    edge(c + s * (d + 1), r, s < 0 ? kLeft : kRight, 4 + 2 * d);
                }
        }
        const uint8_t below = L.Kind(c, r + 1);
        if (below == kKindSpring) {
            // A spring lifts up to four rows while the column above stays free, landing up to two
            // columns aside for 2k + 2|d|; k = 3, d = -2 costs 10.
            for (int k = 1; k <= 4 && L.Enter(c, r - k, kUp) == 0; ++k)
                for (int d = -2; d <= 2; ++d) edge(c + d, r - k, d < 0 ? kLeft : d > 0 ? kRight : kUp, 2 * k + 2 * std::abs(d));
        }
    } else {
        // In the air: straight down 2, diagonally down 3, sideways 4.
        edge(c, r + 1, kDown, 2);
        edge(c - 1, r + 1, kLeft, 3);
        edge(c + 1, r + 1, kRight, 3);
        edge(c - 1, r, kLeft, 4);   // steering while falling past a ledge
        edge(c + 1, r, kRight, 4);
    }
    // Added from every cell but a warp entrance, on the ground or in the air.
    edge(c, r - 1, kUp, 14);   // no step here yet: an ice block would make one
}

}  // namespace

void FindTargets(const Game& g, bool target[kCells]) {
    const FloorState& f = g.floor;
    // The mask is cleared first, so cells not set below are never targets.
    for (int i = 0; i < kCells; ++i) target[i] = false;
    bool any = false;
    // On the last floor, targets are the cells one to four steps straight out from each final
    // object. A ray stops at the border or at a cell that blocks shots, and the object's own cell
    // is not a target.
    if (f.placed[kPlacedFinalObject]) {
        for (int col = 0; col < kColumns; ++col)
            for (int row = 0; row < kRows; ++row) {
                if (f.cells[CellIndex(col, row)].kind != kKindFinalObject) continue;
                static constexpr int kStep[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
                for (const auto& s : kStep)
                    for (int d = 1; d <= 4; ++d) {
                        const int c = col + s[0] * d, r = row + s[1] * d;
                        if (c < 1 || c >= kColumns - 1 || r < 1 || r >= kRows - 1) break;
                        if (f.cells[CellIndex(c, r)].blocksShot) break;
                        target[CellIndex(c, r)] = any = true;
                    }
            }
        // Returns here, so items and the goal door are ignored on the last floor.
        return;
    }
    // While items remain, the item cells are targets; once all are taken, the goal door cells are.
    // With an item total of 0 the door counts as open from the start.
    const bool doorOpen = f.itemsTaken >= f.itemTotal;
    for (int i = 0; i < kCells; ++i) {
        const uint8_t k = f.cells[i].kind;
        if ((!doorOpen && k == kKindItemCell) || (doorOpen && k == kKindGoalDoor)) target[i] = any = true;
    }
}

void BuildDistanceField(const Game& g, const bool target[kCells], DistanceField& out) {
    const Look look{g};
    static thread_local std::vector<Edge> edges;
    edges.clear();
    // Only inner cells get outgoing edges.
    for (int c = 1; c < kColumns - 1; ++c)
        for (int r = 1; r < kRows - 1; ++r) AddEdges(look, c, r, edges);
    // Reverse adjacency: from each cell, the cells that lead into it.
    static thread_local std::vector<int> start, list;
    // Counts each cell's incoming edges, then takes running sums, so start[i]..start[i+1] is cell
    // i's slice. For incoming counts 2, 0, 3 on cells 0, 1, 2, start becomes 0, 2, 2, 5.
    start.assign(kCells + 1, 0);
    for (const Edge& e : edges) ++start[e.to + 1];
    for (int i = 0; i < kCells; ++i) start[i + 1] += start[i];
    list.resize(edges.size());
    {
        // A write cursor per cell, so each edge index lands in its target's slice.
        std::vector<int> fill(start.begin(), start.end() - 1);
        for (int i = 0; i < static_cast<int>(edges.size()); ++i) list[fill[edges[i].to]++] = i;
    }
    // Cells never reached keep kFar; with no targets at all, every cell does.
    for (int16_t& c : out.cost) c = kFar;
    using Item = std::pair<int, int>;
    // A min-heap on (cost, cell), so the cheapest open cell is taken first.
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    for (int i = 0; i < kCells; ++i)
        if (target[i]) {
            out.cost[i] = 0;
            open.push({0, i});
        }
    while (!open.empty()) {
        const auto [d, cell] = open.top();
        open.pop();
        // A cell pushed again at a lower cost leaves its older entry behind; entries whose cost no
        // longer matches are skipped.
        if (d != out.cost[cell]) continue;
        // Walks the edges leading into this cell and lowers their source cell's cost, so costs run
        // from each cell to its nearest target.
        for (int k = start[cell]; k < start[cell + 1]; ++k) {
            const Edge& e = edges[list[k]];
            const int nd = d + e.cost;
            if (nd < out.cost[e.from]) {
                // The cost is narrowed to int16 when stored.
                out.cost[e.from] = static_cast<int16_t>(nd);
                open.push({nd, e.from});
            }
        }
    }
}

// Each value is xored into h and then multiplied, so the order of cells matters.
uint64_t LayoutKey(const Game& g) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    for (int i = 0; i < kCells; ++i) {
        const CellRecord& c = g.floor.cells[i];
        const bool clock = c.kind == kKindClockBlock;
        uint32_t burning = 0;
        if (c.occupant > 0 && c.occupant < kEnemyRecords) burning = g.enemies.records[c.occupant].behaviour;
        // Packs a cell as kind times 4, plus 2 when it blocks the body (never counted for clock
        // blocks), plus 1 when marked in the cell map, plus the burner's behaviour shifted up 16
        // bits. A body-blocking kind 5 with no mark and no burner gives 22.
        mix(c.kind * 4u + (clock ? 0u : c.blocksBody ? 2u : 0u) + (g.enemies.cellMap[i] ? 1u : 0u) + (burning << 16));
    }
    // Whether the door is open picks the targets, so it is part of the key.
    mix(g.floor.itemsTaken >= g.floor.itemTotal);
    return h;
}
