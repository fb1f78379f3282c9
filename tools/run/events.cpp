/*
 * Names the game events and finds them by comparing two snapshots of the game, one before and one
 * after a frame. FindEvents looks at each cell's kind, timer and blocking, the three switch
 * states, the player's cell and state, each listed enemy record, and the scene and floor-over
 * flags. It appends one EventRecord with a column and row for each change it sees. The helpers
 * walk the enemy pool's linked list and test for ice, fire and fireballs near a record. EventName
 * and EventOfName map between events and kNames.
 */
#include "events.h"

#include <cstdlib>
#include <iterator>

namespace {

// Indexed by GameEvent's value, so the entries must follow the enum's order; the assertion below
// checks only the count.
constexpr const char* kNames[] = {
    "item", "frozen", "thawed", "ice-stood", "spring", "gate", "switch", "door", "door-closed", "warp",
    "enemy-warp", "clock-started", "clock-open", "clock-closed", "broken", "ice-cell", "ice-cell-thawed",
    "fireball-thaw", "melted", "flame-lit", "flame-out", "fireball", "bolt", "ending", "cleared", "caught",
};
static_assert(std::size(kNames) == static_cast<size_t>(GameEvent::kCount));

bool Frozen(const EnemyRecord& e) { return e.state == kEnemyFrozen || e.state == kEnemyFrozenFalling; }

bool Listed(const EnemyPool& p, int index) {
    // A tail of 0 is an empty list; otherwise the walk follows next from the head slot 0 and ends
    // after visiting tail.
    if (p.list.tail == 0) return false;
    for (int i = p.list.next[0];; i = p.list.next[i]) {
        if (i == index) return true;
        if (i == p.list.tail) return false;
    }
}

bool Grounded(const Player& p) {
    return p.state == kStanding || p.state == kWalking || p.state == kCrouching || p.state == kShooting;
}

// The player stands on a frozen enemy's ice block.
bool OnIce(const Game& g) {
    const Player& p = g.player;
    // A player beyond x -16..336, off the sides of the screen, is never on ice.
    if (!Grounded(p) || p.x < -16 || p.x > 336) return false;
    // The row just below the player's bottom is the one stood on; both the left and right edges
    // are tried, so standing half on a block counts.
    const int row = RowOf(p.bottom + 1);
    if (row < 0 || row >= kRows) return false;
    for (int x : {p.left, p.right}) {
        const int col = ColumnOf(x);
        if (col >= 0 && col < kColumns && g.enemies.cellMap[CellIndex(col, row)] != 0) return true;
    }
    return false;
}

// A burning fire or flame is tied to the cell the enemy stands in: its ice melts there.
bool InFire(const Game& g, const EnemyRecord& e) {
    const CellRecord* c = CellAt(g, e.x, e.y);
    // The occupant must be a record index from 1 to kEnemyRecords - 1; anything else means no
    // fire.
    if (!c || c->occupant <= 0 || c->occupant >= kEnemyRecords) return false;
    const int behaviour = g.enemies.records[c->occupant].behaviour;
    return behaviour == kFire || behaviour == kFlame;
}

bool FireballNear(const Game& g, const EnemyRecord& e) {
    const EnemyPool& p = g.enemies;
    if (p.list.tail == 0) return false;
    for (int i = p.list.next[0];; i = p.list.next[i]) {
        const EnemyRecord& f = p.records[i];
        // The test is within 16 in both x and y, a square rather than a distance.
        if (f.behaviour == kFireball && std::abs(f.x - e.x) <= 16 && std::abs(f.y - e.y) <= 16) return true;
        if (i == p.list.tail) return false;
    }
}

}  // namespace

const char* EventName(GameEvent event) { return kNames[static_cast<int>(event)]; }

GameEvent EventOfName(const std::string& name) {
    for (int i = 0; i < static_cast<int>(GameEvent::kCount); ++i)
        if (name == kNames[i]) return static_cast<GameEvent>(i);
    return GameEvent::kCount;
}

void FindEvents(const Game& before, const Game& after, std::vector<EventRecord>& out) {
    auto add = [&out](GameEvent e, int col, int row) { out.push_back({e, col, row}); };
    const Player& p0 = before.player;
    const Player& p1 = after.player;
    // The player's cell after the frame is the position given to every player event.
    const int pc = ColumnOf(p1.x), pr = RowOf(p1.y);

    for (int col = 0; col < kColumns; ++col)
        for (int row = 0; row < kRows; ++row) {
            const CellRecord& a = before.floor.cells[CellIndex(col, row)];
            const CellRecord& b = after.floor.cells[CellIndex(col, row)];
            if (a.kind == kKindItemCell && b.kind != kKindItemCell) add(GameEvent::kItemTaken, col, row);
            if (a.kind == kKindBreakable && b.kind != kKindBreakable) add(GameEvent::kBlockBroken, col, row);
            // A spring is reported on the frame its timer becomes 1, so a timer held at 1 is not
            // reported twice.
            if (b.kind == kKindSpring && b.timer == 1 && a.timer != 1) add(GameEvent::kSpringBounce, col, row);
            if (b.kind == kKindClockBlock) {
                if (a.timer == 0 && b.timer != 0) add(GameEvent::kClockStarted, col, row);
                if (a.blocksBody && !b.blocksBody) add(GameEvent::kClockOpened, col, row);
                if (!a.blocksBody && b.blocksBody) add(GameEvent::kClockClosed, col, row);
            }
            // Only a cell that kept its ice kind counts, so a cell changing kind is not read as
            // freezing or thawing.
            if ((b.kind == kKindIceToggle || b.kind == kKindIceOnce) && a.kind == b.kind) {
                if (!a.blocksBody && b.blocksBody) add(GameEvent::kIceCellFrozen, col, row);
                if (a.blocksBody && !b.blocksBody) add(GameEvent::kIceCellThawed, col, row);
            }
        }

    for (int n = 0; n < 3; ++n) {
        const int s0 = before.floor.switchState[n], s1 = after.floor.switchState[n];
        // Only a change of sign matters: a negative state gives a closed door. The column reported
        // is the switch number 1 to 3, with row 0.
        if ((s0 < 0) == (s1 < 0)) continue;
        add(GameEvent::kSwitchStruck, n + 1, 0);
        add(s1 < 0 ? GameEvent::kDoorClosed : GameEvent::kDoorOpened, n + 1, 0);
    }

    const bool inGate = pc >= 0 && pc < kColumns && pr >= 0 && pr < kRows &&
                        after.floor.cells[CellIndex(pc, pr)].kind >= kKindGateUp &&
                        after.floor.cells[CellIndex(pc, pr)].kind <= kKindGateRight;
    // Reported once on entering a gate cell, not on every frame spent in it.
    if (inGate && (ColumnOf(p0.x) != pc || RowOf(p0.y) != pr)) add(GameEvent::kGatePassed, pc, pr);
    if (p1.state == kWarping && p0.state != kWarping) add(GameEvent::kWarp, pc, pr);
    if (OnIce(after) && !OnIce(before)) add(GameEvent::kIceStoodOn, pc, pr);

    const EnemyPool& e0 = before.enemies;
    const EnemyPool& e1 = after.enemies;
    for (int i = 1; i < kEnemyRecords; ++i) {
        if (!Listed(e1, i)) continue;
        const EnemyRecord& shot = e1.records[i];
        // A record that was not listed before, or whose behaviour changed, counts as new; of these
        // only fireballs and bolts are reported.
        if (!Listed(e0, i) || e0.records[i].behaviour != shot.behaviour) {   // fired this frame
            if (shot.behaviour == kFireball) add(GameEvent::kFireball, ColumnOf(shot.x), RowOf(shot.y));
            if (shot.behaviour == kBolt) add(GameEvent::kBolt, ColumnOf(shot.x), RowOf(shot.y));
        }
        // The remaining tests compare the same record across the frame, so they need it listed in
        // both snapshots.
        if (!Listed(e0, i)) continue;
        const EnemyRecord& a = e0.records[i];
        const EnemyRecord& b = e1.records[i];
        const int col = ColumnOf(b.x), row = RowOf(b.y);
        if (!Frozen(a) && Frozen(b)) add(GameEvent::kEnemyFrozen, col, row);
        if (Frozen(a) && !Frozen(b)) {
            // The ice lasts its full time unless a fireball or a fire melts it.
            const bool early = a.iceTimer != 0 && a.iceTimer < kIcePeriod - 2;
            if (early && FireballNear(before, a)) add(GameEvent::kFireballThawedIce, col, row);
            else if (early && InFire(before, a)) add(GameEvent::kIceMelted, col, row);
            else add(GameEvent::kEnemyThawed, col, row);
        }
        if (a.state != kEnemyWarping && b.state == kEnemyWarping) add(GameEvent::kEnemyWarp, col, row);
        // Both embers and a flame turning into fire count as lit.
        if ((a.behaviour == kEmbers || a.behaviour == kFlame) && b.behaviour == kFire) add(GameEvent::kFlameLit, col, row);
        if (a.behaviour == kFlame && b.behaviour == kEmbers) add(GameEvent::kFlamePutOut, col, row);
    }

    if (after.frame.scene == kSceneEnding && before.frame.scene != kSceneEnding) add(GameEvent::kEndingStarted, pc, pr);
    // Any end of floor other than kOutCaught is reported as cleared.
    if (!before.flow.floorOver && after.flow.floorOver)
        add(p1.state != kOutCaught ? GameEvent::kCleared : GameEvent::kCaught, pc, pr);
}
