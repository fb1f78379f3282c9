// What happened in a play frame, read by comparing the game value before and after it: an item
// taken, an enemy frozen, a door opened... The game itself keeps no event log; the runner, the
// solver and the tests watch the state change from outside, so watching changes nothing.
#pragma once
#include <string>
#include <vector>

#include "frame/game.h"

enum class GameEvent {
    kItemTaken, kEnemyFrozen, kEnemyThawed, kIceStoodOn, kSpringBounce, kGatePassed, kSwitchStruck,
    kDoorOpened, kDoorClosed, kWarp, kEnemyWarp, kClockStarted, kClockOpened, kClockClosed, kBlockBroken,
    kIceCellFrozen, kIceCellThawed, kFireballThawedIce, kIceMelted, kFlameLit, kFlamePutOut, kFireball, kBolt, kEndingStarted,
    kCleared, kCaught, kCount
};

struct EventRecord {
    GameEvent event;
    int col = 0, row = 0;   // the cell where it happened
};

// The short name used in replays' event logs and in the floors' feature lines ("frozen", "door").
const char* EventName(GameEvent event);
// The event of a name, or GameEvent::kCount.
GameEvent EventOfName(const std::string& name);

// Appends the events of the frame that turned `before` into `after` (two consecutive frames).
void FindEvents(const Game& before, const Game& after, std::vector<EventRecord>& out);

// Follows a run frame by frame: each call compares the frame with the one before (the first call
// only remembers it). Large (it keeps a copy of the game): keep it static or on the heap.
struct EventWatcher {
    Game previous;
    bool started = false;
    void Watch(const Game& g, std::vector<EventRecord>& out) {
        if (started) FindEvents(previous, g, out);
        previous = g;
        started = true;
    }
};
