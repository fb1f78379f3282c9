#include "hesitation.h"

#include <memory>

#include "play/player.h"

namespace {

bool Hesitates(const Player& p) {
    return p.state == kStanding || p.state == kWalking || p.state == kClimbing || p.state == kLadderTop;
}

}  // namespace

HesitationFigure Hesitation(const Game& root, const std::vector<HeldRun>& runs, int moments) {
    HesitationFigure figure;
    const bool lastFloor = IsLastFloor(root);
    // The frames where the player stands, walks or climbs, on the replay as it is.
    std::vector<int> calm;
    auto g = std::make_unique<Game>(root);
    int frame = 0;
    for (const HeldRun& h : runs)
        for (int f = 0; f < h.frames && !FloorEnded(*g); ++f, ++frame) {
            if (Hesitates(g->player)) calm.push_back(frame);
            PlayFrame(*g, h.pad);
        }
    if (!FloorWon(*g, lastFloor) || calm.empty() || moments <= 0) return figure;

    // The chosen moments, evenly spread, each in the middle of its share of the calm frames.
    const int count = std::min<int>(moments, static_cast<int>(calm.size()));
    std::vector<int> chosen;
    for (int i = 0; i < count; ++i) chosen.push_back(calm[(2 * i + 1) * calm.size() / (2 * count)]);

    // One walk along the replay; at each chosen moment a copy takes the pause and plays on.
    auto at = std::make_unique<Game>(root), trial = std::make_unique<Game>();
    const std::vector<HeldRun> pause{{0, kHesitationFrames}};
    size_t next = 0, run = 0;
    int inRun = 0;
    for (frame = 0; next < chosen.size(); ++frame) {
        while (run < runs.size() && inRun >= runs[run].frames) {
            ++run;
            inRun = 0;
        }
        if (run >= runs.size()) break;
        if (frame == chosen[next]) {
            *trial = *at;
            PlayRuns(*trial, pause, 0, lastFloor);
            const bool won = PlayRuns(*trial, runs, run, lastFloor, inRun).won;
            ++figure.tried;
            if (won) ++figure.cleared;
            else figure.caughtAt.push_back(frame);
            ++next;
        }
        PlayFrame(*at, runs[run].pad);
        ++inRun;
    }
    return figure;
}
