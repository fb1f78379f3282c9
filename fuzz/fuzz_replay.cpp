// Replays: any text parses or is refused naming its line; what parses sums without overflow
// and writes back as a replay that parses to the same steps.
#include <cstdlib>
#include <string>

#include "input/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Replay replay;
    std::string error;
    if (!ParseReplay(text, replay, error)) {
        if (error.rfind("line ", 0) != 0) std::abort();
        return 0;
    }
    int64_t total = 0;
    for (const ReplayStep& s : replay.steps) {
        if (s.frames <= 0 || s.frames > kMaxReplayLineFrames) std::abort();
        total += s.frames;
    }
    if (total > kMaxReplayFrames || replay.TotalFrames() != total) std::abort();
    if (total > 0) (void)replay.At(static_cast<int32_t>(total - 1));
    Replay again;
    if (!ParseReplay(FormatReplay(replay), again, error) || again.steps.size() != replay.steps.size()) std::abort();
    for (size_t i = 0; i < replay.steps.size(); ++i) {
        const ReplayStep &a = replay.steps[i], &b = again.steps[i];
        if (a.frames != b.frames || a.pad != b.pad || a.escape != b.escape || a.space != b.space) std::abort();
    }
    return 0;
}
