// Front-end tests: the whole program on the headless host, started with chosen progress,
// configuration and user floor files, driven by replays from its start.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "frame/game.h"
#include "headless_test.h"

class MenuTest : public HeadlessTest {
protected:
    // save.dat with floors 0 .. count − 1 cleared (or exactly `cleared`), and the all-kinds flag.
    void SaveProgress(int count, bool allKindsMet = false);
    void SaveProgressOf(std::initializer_list<int> cleared, bool allKindsMet = false);
    void SaveConfig(const ConfigRecord& config);
    // edit_files/map_NN.dat for slot 0..14: a playable floor with the given name and clear count.
    void SaveUserFloor(int slot, const char* name, int clearCount = 0);
    void SaveBrokenUserFloor(int slot);

    // Runs the replay from the program's start; the program is left running (see `game`).
    RunResult RunMenus(const std::string& replay);
    // As RunMenus, calling look(frame, game) after every frame.
    RunResult RunMenus(const std::string& replay, const std::function<void(int, const Game&)>& look);
    // Ends a run that is still going, as Escape would (the settings files are written).
    void Quit();

    // Sounds played since the last call, as effect ids (music and unknown handles left out).
    std::vector<int> EffectsPlayed();
};

// Replay text for the title after the loading pass, then `steps` (one "<frames> <held>" a line,
// separated by ';').
std::string FromTitle(const std::string& steps);
