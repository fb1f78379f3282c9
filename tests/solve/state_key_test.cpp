// The solver's state key, on states taken from replays that clear real floors (the solver's test
// floors and a few of the house's, with springs, clock blocks, warps, gunners, turrets, shots in
// flight and frozen enemies):
// - every field the key keeps changes the key when it changes (by one step for the stepped ones);
// - every field left out as rewritten each frame, changed in a state, leaves the keys of the
//   following frames of play as they were: it cannot change the future;
// - every field left out as fixed keeps its value through the whole of play.
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <type_traits>

#include "floor_files.h"
#include "floor_runs.h"
#include "floors/legend.h"
#include "headless_test.h"
#include "input/replay.h"
#include "play/flow.h"
#include "state_key.h"

namespace fs = std::filesystem;

namespace {

using namespace state_key;

// A floor's map and its replay.
struct FloorFiles {
    fs::path map, replay;
};

std::vector<FloorFiles> SampleFloors() {
    std::vector<FloorFiles> out;
    const fs::path solverFloors = fs::path(TEST_DIR) / "floors";
    for (const auto& e : fs::directory_iterator(solverFloors))
        if (e.path().extension() == ".txt") out.push_back({e.path(), fs::path(e.path()).replace_extension(".replay")});
    // Springs; warps and a trapdoor; a gunner's low hall; a warp, a shuttle, a clock and a crawler.
    for (const char* n : {"004", "024", "040", "029"})
        out.push_back({fs::path(FLOORS_DIR) / (std::string(n) + ".txt"), fs::path(FLOORS_DIR) / (std::string(n) + ".replay")});
    std::sort(out.begin(), out.end(), [](const FloorFiles& a, const FloorFiles& b) { return a.map < b.map; });
    return out;
}

bool IsKey(KeyUse u) { return u == KeyUse::kExact || u == KeyUse::kSteps; }

// Changes a field: how 0 by one step, how 1 the lowest bit, how 2 the next bit. A number in an
// array changes in its first element; a record left whole in its first four bytes.
template <class T>
void Change(T& v, int how, int step) {
    if constexpr (std::is_array_v<T>) {
        Change(v[0], how, step);
    } else if constexpr (std::is_integral_v<T>) {
        v = static_cast<T>(how == 0 ? v + step : how == 1 ? v ^ 1 : v ^ 2);
    } else {
        static_assert(std::is_trivially_copyable_v<T> && sizeof(T) >= sizeof(int32_t));
        int32_t first;
        std::memcpy(&first, &v, sizeof first);
        first = how == 1 ? first ^ 1 : first ^ 2;
        std::memcpy(static_cast<void*>(&v), &first, sizeof first);   // the record is trivially copyable
    }
}

// The bytes a record puts into the key (each stepped field by its step).
struct OwnKey {
    std::string bytes;
    template <class T>
    void operator()(const KeyField& f, const T& v) {
        if (!IsKey(f.use)) return;
        if constexpr (std::is_integral_v<T>) {
            const int64_t stepped = f.use == KeyUse::kSteps ? v / f.step : v;
            bytes.append(reinterpret_cast<const char*>(&stepped), sizeof stepped);
        } else {
            bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
        }
    }
};

// Every field of the game's parts: visit(field, access), where access(game, fn) calls
// fn(value&, instance, own) on each copy of the field in `game`: each cell's (instance: its index),
// each live enemy's or shot's (its record), or the one of a single record (0); `own` is what the
// record holding it puts into the key (a cell's with its count in the enemy cell map).
template <class Visit>
void ForEachField(Visit&& visit) {
    // A cell's timer is used by its kind: a probe cell of each kind finds every use.
    std::set<std::tuple<std::string, KeyUse, int>> cellFields;
    for (int kind = 0; kind <= kKindBorderMark; ++kind) {
        CellRecord cell;
        cell.kind = static_cast<uint8_t>(kind);
        VisitCell(cell, [&](const KeyField& f, auto&) {
            if (!cellFields.insert({f.name, f.use, f.step}).second) return;
            visit(f, [name = std::string(f.name), use = f.use, step = f.step](Game& g, auto&& fn) {
                for (int i = 0; i < kCells; ++i) {
                    OwnKey own;
                    VisitCell(g.floor.cells[i], own);
                    own(KeyField{"", KeyUse::kExact, 1}, g.enemies.cellMap[i]);
                    VisitCell(g.floor.cells[i], [&](const KeyField& f2, auto& v) {
                        if (name == f2.name && use == f2.use && step == f2.step) fn(v, i, own.bytes);
                    });
                }
            });
        });
    }
    // An enemy's fields are used by its kind and state: probes of each find every use.
    std::set<std::tuple<std::string, KeyUse, int>> recordFields;
    auto pool = [&](auto& probe, auto visitRecord, auto poolOf) {
        visitRecord(probe, [&](const KeyField& f, auto&) {
            if (!recordFields.insert({f.name, f.use, f.step}).second) return;
            visit(f, [name = std::string(f.name), use = f.use, visitRecord, poolOf](Game& g, auto&& fn) {
                auto& p = poolOf(g);
                if (p.list.tail == 0) return;
                for (int i = p.list.next[0];; i = p.list.next[i]) {
                    OwnKey own;
                    visitRecord(p.records[i], own);
                    visitRecord(p.records[i], [&](const KeyField& f2, auto& v) {
                        if (name == f2.name && use == f2.use) fn(v, i, own.bytes);
                    });
                    if (i == p.list.tail) break;
                }
            });
        });
    };
    for (int behaviour = kWatcher; behaviour <= kBolt; ++behaviour)
        for (int state : {kEnemyStanding, kEnemyFiring, kEnemyFrozen}) {
            EnemyRecord enemy;
            enemy.behaviour = static_cast<uint8_t>(behaviour);
            enemy.state = state;
            pool(enemy, [](auto& r, auto&& v) { VisitEnemy(r, v); }, [](Game& g) -> EnemyPool& { return g.enemies; });
        }
    ShotRecord shot;
    pool(shot, [](auto& r, auto&& v) { VisitShot(r, v); }, [](Game& g) -> ShotPool& { return g.shots; });
    static const std::unique_ptr<Game> probe = std::make_unique<Game>();
    auto whole = [&](auto visitPart) {
        visitPart(*probe, [&](const KeyField& f, auto&) {
            visit(f, [name = std::string(f.name), visitPart](Game& g, auto&& fn) {
                OwnKey own;
                visitPart(g, own);
                visitPart(g, [&](const KeyField& f2, auto& v) {
                    if (name == f2.name) fn(v, 0, own.bytes);
                });
            });
        });
    };
    whole([](auto& g, auto&& v) { VisitPlayer(g.player, v); });
    whole([](auto& g, auto&& v) { VisitFloor(g.floor, v); });
    whole([](auto& g, auto&& v) { VisitEnemyPool(g.enemies, v); });
    whole([](auto& g, auto&& v) { VisitShotPool(g.shots, v); });
    whole([](auto& g, auto&& v) { VisitFlow(g.flow, v); });
    whole([](auto& g, auto&& v) { VisitInput(g.input, v); });
    whole([](auto& g, auto&& v) { VisitGame(g, [](const char*, auto&) {}, v); });
}

// Changes every copy of a field in a game.
template <class Access>
void ChangeAll(Game& g, const KeyField& f, Access& access, int how) {
    access(g, [&](auto& v, int, const std::string&) { Change(v, how, f.step); });
}

// The bytes of every copy of a field, by instance.
template <class Access>
std::map<int, std::string> BytesOf(Game& g, Access& access) {
    std::map<int, std::string> out;
    access(g, [&](auto& v, int instance, const std::string&) { out[instance].assign(reinterpret_cast<const char*>(&v), sizeof v); });
    return out;
}

class StateKeyTest : public HeadlessTest {
protected:
    // Plays a floor's replay from its first frame of play; `at(frame, game, pads)` sees the game
    // after each play frame, with the pads of the whole play.
    template <class At>
    void PlayFloor(const FloorFiles& files, At&& at) {
        std::string error;
        std::array<uint8_t, 315> map{};
        ASSERT_TRUE(ParseTextMap(ReadAll(files.map), map, error)) << files.map << ": " << error;
        Replay replay;
        ASSERT_TRUE(ParseReplay(ReadAll(files.replay), replay, error)) << files.replay << ": " << error;
        RunStart start;
        start.map = map.data();
        ASSERT_TRUE(RunReplay(*game, Replay{}, 0, nullptr, start).started);
        ASSERT_TRUE(ToFirstPlayFrame(*game));
        SilenceCopy(*game);
        std::vector<uint32_t> pads;
        for (const HeldRun& r : RunsOf(replay, kIntroFrames))
            for (int i = 0; i < r.frames; ++i) pads.push_back(r.pad);
        for (size_t k = 0; k < pads.size() && !FloorEnded(*game); ++k) {
            PlayFrame(*game, pads[k]);
            at(static_cast<int>(k), *game, pads);
        }
        ASSERT_TRUE(FloorEnded(*game)) << files.replay << " no longer ends its floor";
        FinishRun(*game, FrameOutcome::kEndAbrupt);
    }

    std::unique_ptr<Game> game = std::make_unique<Game>();
    std::unique_ptr<Game> changed = std::make_unique<Game>();
    std::unique_ptr<Game> same = std::make_unique<Game>();
};

constexpr int kSampleEvery = 47;   // frames between the states changed and tried
constexpr int kLookEvery = 4;      // frames between the states looked at
constexpr int kFuture = 48;        // frames of play compared after a change

}  // namespace

// Each field the key keeps, changed by one step (or in its lowest bit), makes a new key; every
// such field is met in some state of play (an enemy, a shot in flight) and tried there.
TEST_F(StateKeyTest, EveryFieldInTheKeyChangesIt) {
    std::map<std::string, int> tried, unchanged;
    for (const FloorFiles& floor : SampleFloors())
        PlayFloor(floor, [&](int frame, const Game& g, const std::vector<uint32_t>&) {
            if (frame % kSampleEvery != 0 || FloorEnded(g)) return;
            const uint64_t key = StateKey(g);
            ForEachField([&](const KeyField& f, auto access) {
                if (!IsKey(f.use)) return;
                for (int how : {0, 1}) {
                    *changed = g;
                    ChangeAll(*changed, f, access, how);
                    if (std::memcmp(changed.get(), &g, sizeof(Game)) == 0) return;   // no such record here
                    // A stepped field changed in its lowest bit may stay in its step.
                    if (f.use == KeyUse::kSteps && how == 1) continue;
                    ++tried[f.name];
                    if (StateKey(*changed) == key) ++unchanged[f.name];
                }
            });
        });
    for (const auto& [name, n] : unchanged) ADD_FAILURE() << name << " changed and the key did not, " << n << " times";
    ForEachField([&](const KeyField& f, auto) {
        if (IsKey(f.use)) {
            EXPECT_GT(tried[f.name], 0) << f.name << " was never met in play";
        }
    });
}

// A field left out as following the key has, in every state of a floor's play, the same value
// wherever its record puts the same into the key.
TEST_F(StateKeyTest, FollowingFieldsAreWhatTheKeyMakesThem) {
    std::map<std::string, std::string> loose;
    std::set<std::string> seen;
    for (const FloorFiles& floor : SampleFloors()) {
        std::map<std::tuple<std::string, int, std::string>, std::string> values;
        PlayFloor(floor, [&](int frame, const Game& g, const std::vector<uint32_t>&) {
            if (frame % kLookEvery != 0 || FloorEnded(g)) return;
            *same = g;
            ForEachField([&](const KeyField& f, auto access) {
                if (f.use != KeyUse::kFollows || loose.count(f.name)) return;
                access(*same, [&](auto& v, int instance, const std::string& own) {
                    seen.insert(f.name);
                    const std::string bytes(reinterpret_cast<const char*>(&v), sizeof v);
                    const auto [at, fresh] = values.emplace(std::tuple{std::string(f.name), instance, own}, bytes);
                    if (!fresh && at->second != bytes && !loose.count(f.name))
                        loose[f.name] = floor.map.filename().string() + " frame " + std::to_string(frame) +
                                        ", record " + std::to_string(instance);
                });
            });
        });
    }
    for (const auto& [name, where] : loose) ADD_FAILURE() << name << " differs where its record's key does not: " << where;
    ForEachField([&](const KeyField& f, auto) {
        if (f.use == KeyUse::kFollows) { EXPECT_TRUE(seen.count(f.name)) << f.name << " was never met in play"; }
    });
}

// A field left out as rewritten every frame, changed in a state of play, does not change the keys
// of the frames that follow with the same input.
TEST_F(StateKeyTest, FieldsRewrittenEveryFrameCannotChangeTheFuture) {
    std::map<std::string, std::string> differs;
    std::set<std::string> tried;
    for (const FloorFiles& floor : SampleFloors())
        PlayFloor(floor, [&](int frame, const Game& g, const std::vector<uint32_t>& pads) {
            if (frame % kSampleEvery != 0 || FloorEnded(g)) return;
            ForEachField([&](const KeyField& f, auto access) {
                if (f.use != KeyUse::kUnread || differs.count(f.name)) return;
                for (int how : {1, 2}) {
                    *changed = g;
                    ChangeAll(*changed, f, access, how);
                    if (std::memcmp(changed.get(), &g, sizeof(Game)) == 0) return;
                    tried.insert(f.name);
                    *same = g;
                    for (int k = frame + 1; k < static_cast<int>(pads.size()) && k <= frame + kFuture; ++k) {
                        PlayFrame(*same, pads[k]);
                        PlayFrame(*changed, pads[k]);
                        if (StateKey(*same) != StateKey(*changed)) {
                            differs[f.name] = floor.map.filename().string() + " frame " + std::to_string(frame) +
                                              ", changed in bit " + std::to_string(how) + ": the keys part " +
                                              std::to_string(k - frame) + " frames later";
                            return;
                        }
                        if (FloorEnded(*same)) break;
                    }
                }
            });
        });
    for (const auto& [name, where] : differs) ADD_FAILURE() << name << " changes the future: " << where;
    ForEachField([&](const KeyField& f, auto) {
        if (f.use == KeyUse::kUnread) { EXPECT_TRUE(tried.count(f.name)) << f.name << " was never met in play"; }
    });
}

// A field left out as fixed keeps its value from frame to frame through the whole of play (in
// each enemy and shot for as long as it lives).
TEST_F(StateKeyTest, FixedFieldsKeepTheirValueThroughPlay) {
    std::map<std::string, std::string> moved;
    std::set<std::string> seen;
    for (const FloorFiles& floor : SampleFloors()) {
        std::map<std::string, std::map<int, std::string>> before;
        PlayFloor(floor, [&](int frame, const Game& g, const std::vector<uint32_t>&) {
            // The frame the floor ends starts its fanfare and counters.
            if (frame % kLookEvery != 0 || FloorEnded(g)) return;
            *same = g;
            ForEachField([&](const KeyField& f, auto access) {
                if (f.use != KeyUse::kFixed) return;
                std::map<int, std::string> now = BytesOf(*same, access);
                for (const auto& [instance, bytes] : now) {
                    seen.insert(f.name);
                    const auto was = before[f.name].find(instance);
                    if (was != before[f.name].end() && was->second != bytes && !moved.count(f.name))
                        moved[f.name] = floor.map.filename().string() + " frame " + std::to_string(frame);
                }
                before[f.name] = std::move(now);
            });
        });
    }
    for (const auto& [name, where] : moved) ADD_FAILURE() << name << " changed in play: " << where;
    ForEachField([&](const KeyField& f, auto) {
        if (f.use == KeyUse::kFixed) { EXPECT_TRUE(seen.count(f.name)) << f.name << " was never met in play"; }
    });
}
