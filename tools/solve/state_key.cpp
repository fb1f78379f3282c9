#include "state_key.h"

#include <cstdlib>
#include <type_traits>

namespace {

// A number, or an array of numbers (of arrays …): what a key field may be.
template <class T>
constexpr bool kNumeric = std::is_integral_v<std::remove_all_extents_t<T>>;

uint64_t Mix(uint64_t h, uint64_t v) { return (h ^ (v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2))) * 0x100000001B3ull; }

// Mixes the fields a record keeps in the key; every other use is skipped.
struct KeyMixer {
    uint64_t h = 0;

    template <class T>
    void operator()(const KeyField& f, const T& value) {
        if (f.use != KeyUse::kExact && f.use != KeyUse::kSteps) return;
        if constexpr (kNumeric<T>) Add(value, f.use == KeyUse::kSteps ? f.step : 1);
        else std::abort();   // only numbers go into the key: a whole record is visited field by field
    }

    template <class T>
    void Add(const T& value, int step) {
        if constexpr (std::is_array_v<T>) {
            for (const auto& v : value) Add(v, step);
        } else {
            const int64_t v = value;
            h = Mix(h, static_cast<uint64_t>(step == 1 ? v : v / step));
        }
    }
};

// Visits the records of a pool in use, in list order; returns how many there are.
template <class Pool, class Visit>
int ForEachInUse(const Pool& pool, Visit&& visit) {
    int count = 0;
    if (pool.list.tail != 0)
        for (int i = pool.list.next[0];; i = pool.list.next[i]) {
            visit(pool.records[i]);
            ++count;
            if (i == pool.list.tail) break;
        }
    return count;
}

struct NoPart {
    template <class T>
    void operator()(const KeyField&, const T&) const {}
};

}  // namespace

uint64_t StateKey(const Game& g) {
    using namespace state_key;
    KeyMixer mix;
    VisitGame(
        g,
        [&](const char*, const auto& part) {
            using Part = std::remove_cvref_t<decltype(part)>;
            if constexpr (std::is_same_v<Part, FloorState>) {
                VisitFloor(part, mix);
                for (const CellRecord& c : part.cells) VisitCell(c, mix);
            } else if constexpr (std::is_same_v<Part, Player>) {
                VisitPlayer(part, mix);
            } else if constexpr (std::is_same_v<Part, ShotPool>) {
                VisitShotPool(part, mix);
                mix.Add(ForEachInUse(part, [&](const ShotRecord& s) { VisitShot(s, mix); }), 1);
            } else if constexpr (std::is_same_v<Part, EnemyPool>) {
                VisitEnemyPool(part, mix);
                mix.Add(ForEachInUse(part, [&](const EnemyRecord& e) { VisitEnemy(e, mix); }), 1);
            } else if constexpr (std::is_same_v<Part, FlowState>) {
                VisitFlow(part, mix);
            } else {
                static_assert(std::is_same_v<Part, InputState>, "a part of play without its fields visited");
                VisitInput(part, mix);
            }
        },
        NoPart{});
    return mix.h;
}
