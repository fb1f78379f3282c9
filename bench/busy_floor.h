// The busy floor the benchmarks share: 44 enemies of every kind walking, flying, burning and
// firing, with frozen ones among them; the player is boxed in at the bottom left, out of their
// reach.
#pragma once
#include <array>
#include <filesystem>
#include <string>

#include "driver.h"
#include "floors/legend.h"
#include "frame/game.h"
#include "kit/headless/headless.h"
#include "play/flow.h"

namespace bench {

inline constexpr const char* kBusyFloor =
    "XXXXXXXXXXXXXXXXXXXXX\n"
    "X.b.c.d.e.f.g.h.q.n.X\n"
    "X...................X\n"
    "X.a.a.a.......f.f.f.X\n"
    "X######...#...######X\n"
    "X...i...j.#.k...l...X\n"
    "X##########o#########\n"
    "X..g.h.g.h...g.h.g..X\n"
    "X...................X\n"
    "Xr.s.r.s.r.s.r.s.r.sX\n"
    "X.......#####.......X\n"
    "X#.q.q.q#...#.i.j.m.X\n"
    "X#......#.G.#.....#.X\n"
    "XS#..a.a#...#.a.a#p.X\n"
    "X###################X\n";

// Starts the busy floor in `game` and runs it to its first play frame; every third freezable
// enemy is then hit, so that ice blocks take part.
inline void StartBusyFloor(Game& game) {
    const auto folder = std::filesystem::temp_directory_path() / "horotamu-bench";
    std::filesystem::create_directories(folder);
    kit::headless::SetUserRoot(folder.string());
    static std::array<uint8_t, 315> codes;
    std::string error;
    if (!ParseTextMap(kBusyFloor, codes, error)) return;
    RunStart s;
    s.map = codes.data();
    game = Game{};
    RunReplay(game, Replay{}, 0, nullptr, s);
    for (int f = 0; f < kIntroFrames + 1; ++f) RunFrame(game);
    EnemyPool& p = game.enemies;
    int n = 0;
    for (int i = p.list.next[0];; i = p.list.next[i]) {
        if (!p.records[i].iceImmune && ++n % 3 == 0) p.records[i].hit = 1;
        if (i == p.list.tail) break;
    }
}

inline int Enemies(const Game& g) {
    const auto& l = g.enemies.list;
    if (l.tail == 0) return 0;
    int n = 1;
    for (int i = l.next[0]; i != l.tail; i = l.next[i]) ++n;
    return n;
}

}  // namespace bench
