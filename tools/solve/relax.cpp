#include "relax.h"

#include <cstdio>
#include <memory>

#include "play/flow.h"
#include "play/player.h"

namespace {

std::string PadText(uint32_t pad) {
    Replay one;
    one.steps.push_back({1, pad, false, false});
    std::string text = FormatReplay(one);
    const size_t space = text.find(' ');
    text = space == std::string::npos ? text : text.substr(space + 1);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// Cuts runs after `frames` frames.
void CutRuns(std::vector<HeldRun>& runs, int frames) {
    int at = 0;
    for (size_t r = 0; r < runs.size(); ++r) {
        if (at + runs[r].frames >= frames) {
            runs[r].frames = frames - at;
            runs.resize(runs[r].frames > 0 ? r + 1 : r);
            return;
        }
        at += runs[r].frames;
    }
}

// The pass's working set: the game at the start of the run before the change looked at, the
// events seen up to there, and a scratch game to try the rest of the replay on.
struct Relaxer {
    Relaxer(bool last, EventSet events, std::vector<HeldRun>& played) : lastFloor(last), want(events), runs(played) {}
    const bool lastFloor;
    const EventSet want;
    std::vector<HeldRun>& runs;
    std::unique_ptr<Game> before = std::make_unique<Game>(), scratch = std::make_unique<Game>();
    EventSet seenBefore = 0;
    WatchedPlay watch;

    // Plays from `before` with change k (the start of run k) moved `shift` frames later (earlier
    // when negative): run k - 1 held that much longer, run k that much shorter, so every later
    // change keeps its frame. With events, they must be the ones the replay showed.
    bool Clears(size_t k, int shift, bool withEvents) {
        *scratch = *before;
        runs[k - 1].frames += shift;
        runs[k].frames -= shift;
        bool ok;
        if (withEvents) {
            EventSet seen = seenBefore;
            ok = watch.Play(*scratch, runs, k - 1, lastFloor, seen).won && seen == want;
        } else {
            ok = PlayRuns(*scratch, runs, k - 1, lastFloor).won;
        }
        runs[k - 1].frames -= shift;
        runs[k].frames += shift;
        return ok;
    }

    // The player walks when run k begins.
    bool WalksInto(size_t k) {
        const std::vector<HeldRun> one{runs[k - 1]};
        *scratch = *before;
        PlayRuns(*scratch, one, 0, lastFloor);
        return !FloorEnded(*scratch) && scratch->player.state == kWalking;
    }

    void Advance(size_t k) {
        const std::vector<HeldRun> one{runs[k - 1]};
        watch.Play(*before, one, 0, lastFloor, seenBefore);
    }
};

}  // namespace

std::string RelaxReport::Line() const {
    char line[200];
    std::snprintf(line, sizeof line,
                  "# relaxed: %d moves of %d changes of input to the middle of their windows in %d passes, %d "
                  "stands before jumps, %d play frames, %d before\n",
                  moved, changes, passes, stands, framesAfter, framesBefore);
    return line;
}

RelaxReport RelaxRuns(const Game& root, std::vector<HeldRun>& runs, const RelaxOptions& o) {
    RelaxReport report;
    const bool lastFloor = IsLastFloor(root);
    EventSet want = 0;
    {
        auto g = std::make_unique<Game>(root);
        WatchedPlay watch;
        const RunsOutcome ref = watch.Play(*g, runs, 0, lastFloor, want);
        if (!ref.won) return report;
        report.cleared = true;
        report.framesBefore = ref.frames;
        CutRuns(runs, ref.frames);
    }
    const std::vector<HeldRun> original = runs;
    // The last run may end later than the floor does, so the last change may move later; only
    // by the reach, so that holding the last input longer cannot stand in for the replay.
    if (!runs.empty()) runs.back().frames += o.reach;
    Relaxer r{lastFloor, want, runs};
    // A move makes room for the changes before it: passes go on until nothing moves.
    for (int pass = 0; pass < o.passes; ++pass) {
        *r.before = root;
        r.seenBefore = 0;
        int moves = 0;
        for (size_t k = 1; k < runs.size(); ++k) {
            const uint32_t pad = runs[k - 1].pad;
            if (pass == 0 && (runs[k].pad & kJumpPad) && !(pad & kJumpPad) && pad != 0 && r.WalksInto(k)) {
                for (int stand : {o.stand, o.stand / 2}) {
                    if (stand <= 0) continue;
                    runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(k), HeldRun{0, stand});
                    if (r.Clears(k, 0, true)) {
                        ++report.stands;
                        if (o.verbose) std::fprintf(stderr, "pass 1, change %zu: a stand of %d frames before the jump\n", k, stand);
                        break;
                    }
                    runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(k));
                }
            }
            if (pass == 0) ++report.changes;
            int later = 0, earlier = 0;
            while (later < o.reach && runs[k].frames - later > 1 && r.Clears(k, later + 1, false)) ++later;
            while (earlier < o.reach && runs[k - 1].frames - earlier > 1 && r.Clears(k, -earlier - 1, false)) ++earlier;
            const int middle = (later - earlier) / 2;
            const bool move = middle != 0 && r.Clears(k, middle, true);
            if (move) {
                runs[k - 1].frames += middle;
                runs[k].frames -= middle;
                ++moves;
            }
            if (o.verbose)
                std::fprintf(stderr, "pass %d, change %zu at play frame %d (%s to %s): window %d..+%d, %s %+d\n", pass + 1,
                             k, FramesOf({runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(k)}),
                             PadText(runs[k - 1].pad).c_str(), PadText(runs[k].pad).c_str(), -earlier, later,
                             move ? "moved" : "kept", move ? middle : 0);
            r.Advance(k);
        }
        report.moved += moves;
        report.passes = pass + 1;
        if (moves == 0) break;
    }
    // The whole relaxed replay, once more from the start, and cut where it ends the floor.
    auto g = std::make_unique<Game>(root);
    EventSet seen = 0;
    WatchedPlay watch;
    const RunsOutcome out = watch.Play(*g, runs, 0, lastFloor, seen);
    if (!out.won || seen != want) {   // cannot happen if every step held; keep the replay found
        runs = original;
        report.moved = report.stands = report.passes = 0;
        report.framesAfter = report.framesBefore;
        return report;
    }
    CutRuns(runs, out.frames);
    report.framesAfter = out.frames;
    return report;
}

RelaxReport RelaxReplay(const Game& root, Replay& replay, const RelaxOptions& options) {
    std::vector<HeldRun> runs = RunsOf(replay, kIntroFrames);
    RelaxReport report = RelaxRuns(root, runs, options);
    if (!report.cleared) return report;
    // Input the runs would drop: anything held in the intro, Escape or Space while playing.
    int at = 0;
    for (const ReplayStep& s : replay.steps) {
        if (at >= kIntroFrames + report.framesBefore) break;
        if (s.escape || s.space || (s.pad != 0 && at < kIntroFrames)) report.keys = true;
        at += s.frames;
    }
    if (report.keys) {
        report.moved = report.stands = report.passes = 0;
        report.framesAfter = report.framesBefore;
        return report;
    }
    replay = ReplayOfRuns(runs, StepsFrom(replay, kIntroFrames + report.framesBefore));
    return report;
}

ShiftFigure OneFrameShifts(const Game& root, const std::vector<HeldRun>& given, int reach) {
    ShiftFigure figure;
    std::vector<HeldRun> runs = given;
    const bool lastFloor = IsLastFloor(root);
    {
        auto g = std::make_unique<Game>(root);
        const RunsOutcome out = PlayRuns(*g, runs, 0, lastFloor);
        if (!out.won) return figure;
        CutRuns(runs, out.frames);
    }
    if (!runs.empty()) runs.back().frames += reach;
    Relaxer r{lastFloor, 0, runs};
    *r.before = root;
    for (size_t k = 1; k < runs.size(); ++k) {
        for (int shift : {-1, 1}) {
            if (runs[k - 1].frames + shift < 1 || runs[k].frames - shift < 1) continue;
            ++figure.tried;
            if (!r.Clears(k, shift, false)) {
                ++figure.failed;
                figure.failedChanges.push_back(static_cast<int>(k));
            }
        }
        r.Advance(k);
    }
    return figure;
}
