// Enemies played on small floors: helpers to find them, poke them and hear them.
#pragma once
#include <algorithm>
#include <set>
#include <vector>

#include "map_builder.h"
#include "play_test.h"

class EnemyTest : public PlayTest {
protected:
    // The record of the n-th enemy along the list (0 = the oldest).
    int Index(int n = 0) const {
        int i = game.enemies.list.next[0];
        for (int k = 0; k < n; ++k) i = game.enemies.list.next[i];
        return i;
    }
    EnemyRecord& Enemy(int n = 0) { return game.enemies.records[Index(n)]; }
    int Alive() const {
        const auto& l = game.enemies.list;
        if (l.tail == 0) return 0;
        int n = 1;
        for (int i = l.next[0]; i != l.tail; i = l.next[i]) ++n;
        return n;
    }
    int Count(int col, int row) const { return game.enemies.cellMap[CellIndex(col, row)]; }
    int32_t SheetCell(int sheet, int cell) const { return game.enemies.sheets[sheet][cell]; }

    // Runs n frames and returns the ids of the sound effects they played.
    std::set<int> PlayHearing(const std::string& held, int frames) {
        kit::headless::TakePlayedSounds();
        Play(held, frames);
        std::set<int> ids;
        for (const auto& s : kit::headless::TakePlayedSounds())
            for (int id = 0; id < kEffectIds; ++id)
                if (game.sound.effect[id] == s.handle) ids.insert(id);
        return ids;
    }
    bool Hears(int id, const std::string& held = "-", int frames = 1) { return PlayHearing(held, frames).count(id) == 1; }

    // A shot hits enemy n before the next frame, as UpdateShots would have marked it.
    void HitNext(int n = 0) { Enemy(n).hit = 1; }
    // Ends one case of a table and readies the next.
    void NextCase() {
        TearDown();
        SetUp();
    }
    bool Caught() const { return game.player.state == kOutCaught; }
    // The newest effect started.
    const EffectRecord& NewestEffect() const { return game.effects.records[game.effects.list.tail]; }
    bool EffectRunning(int sheet) const {
        for (const EffectRecord& e : game.effects.records)
            if (e.active && e.sheet == sheet) return true;
        return false;
    }
};
