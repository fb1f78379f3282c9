// A test that plays a floor on the headless host: start a floor from a small text map (or a
// built-in floor), run its intro, then feed input frame by frame and look at what happened.
#pragma once
#include <string>

#include "headless_test.h"

class PlayTest : public HeadlessTest {
protected:
    void TearDown() override;

    // Starts the floor, runs its 135 intro frames and one frame of play with nothing held.
    void StartMap(const std::string& map);
    void StartBuiltIn(int floor);
    // Runs n frames holding `held` ("-" or names joined by '+', as in replays).
    void Play(const std::string& held, int frames);
    // Runs frames holding `held` until done(game) is true or `limit` frames have run; the frames run.
    int PlayUntil(const std::string& held, int limit, const std::function<bool(const Game&)>& done);

    const Player& player() const { return game.player; }
    const CellRecord& Cell(int col, int row) const { return game.floor.cells[CellIndex(col, row)]; }

private:
    void Start(const RunStart& start);
};
