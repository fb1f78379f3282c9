/*
 * Parses and writes the replay text format. Each line becomes a ReplayStep holding a frame count
 * and the buttons held, and At maps a frame number to the step that covers it. Parsing and
 * formatting name buttons through the same kNames table, so a step whose count is in range formats
 * to text that parses back to it.
 */
#include "input/replay.h"

#include <algorithm>
#include <sstream>

#include "input/input.h"

namespace {

struct Name {
    const char* text;
    uint32_t pad;
};

// The table's order is the order in which FormatReplay writes the names.
constexpr Name kNames[] = {
    {"D", kPadDown}, {"L", kPadLeft}, {"R", kPadRight}, {"U", kPadUp},
    {"B1", PadButton(1)}, {"B2", PadButton(2)}, {"B3", PadButton(3)}, {"B4", PadButton(4)},
    {"B5", PadButton(5)}, {"B6", PadButton(6)}, {"B7", PadButton(7)}, {"B8", PadButton(8)},
    {"B9", PadButton(9)}, {"B10", PadButton(10)}, {"B11", PadButton(11)}, {"B12", PadButton(12)},
};

bool ParseHeld(const std::string& held, ReplayStep& step) {
    // A lone "-" holds nothing. An empty or unknown name between '+' signs fails the line, and a
    // repeated name only sets its bit again.
    if (held == "-") return true;
    std::istringstream parts(held);
    std::string part;
    while (std::getline(parts, part, '+')) {
        if (part == "ESC") {
            step.escape = true;
            continue;
        }
        if (part == "SPACE") {
            step.space = true;
            continue;
        }
        bool known = false;
        for (const Name& n : kNames)
            if (part == n.text) {
                step.pad |= n.pad;
                known = true;
            }
        if (!known) return false;
    }
    return true;
}

}  // namespace

int32_t Replay::TotalFrames() const {
    int64_t total = 0;
    // The sum is kept in 64 bits and clamped at each step, so even many large counts fit an int32.
    for (const ReplayStep& s : steps) total = std::min<int64_t>(total + std::max(s.frames, 0), kMaxReplayFrames);
    return static_cast<int32_t>(total);
}

ReplayStep Replay::At(int32_t frame) const {
    for (const ReplayStep& s : steps) {
        // Frames are counted off step by step. With counts 3 and 2, frame 4 falls 1 frame into the
        // second step.
        if (frame < s.frames) return s;
        frame -= s.frames;
    }
    return {};
}

bool ParseReplay(const std::string& text, Replay& out, std::string& error) {
    // out is cleared first, so a failed parse leaves in it the steps of the lines before the bad
    // one.
    out.steps.clear();
    int64_t total = 0;
    std::istringstream lines(text);
    std::string line;
    // Every line is counted, blank and comment lines too, so the line number in an error matches
    // the text.
    for (int number = 1; std::getline(lines, line); ++number) {
        if (const auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream fields(line);
        std::string frames, held, extra;
        // A line with nothing before its '#' is skipped.
        if (!(fields >> frames)) continue;
        ReplayStep step;
        try {
            size_t used = 0;
            const long n = std::stol(frames, &used);
            // used must cover the whole field, so "12x" fails. Throwing here lets one handler
            // report non-numbers and out-of-range counts alike.
            if (used != frames.size() || n <= 0 || n > kMaxReplayLineFrames) throw std::out_of_range("frames");
            step.frames = static_cast<int32_t>(n);
        } catch (const std::exception&) {
            error = "line " + std::to_string(number) + ": bad frame count \"" + frames + "\" (1 to " +
                    std::to_string(kMaxReplayLineFrames) + ")";
            return false;
        }
        total += step.frames;
        if (total > kMaxReplayFrames) {
            error = "line " + std::to_string(number) + ": the frame counts add up to more than " +
                    std::to_string(kMaxReplayFrames) + " frames";
            return false;
        }
        // Exactly one field must follow the count.
        if (!(fields >> held) || (fields >> extra) || !ParseHeld(held, step)) {
            error = "line " + std::to_string(number) + ": expected \"<frames> <held>\"";
            return false;
        }
        out.steps.push_back(step);
    }
    return true;
}

std::string FormatReplay(const Replay& replay) {
    std::string text;
    for (const ReplayStep& s : replay.steps) {
        std::string held;
        const auto add = [&held](const char* name) {
            if (!held.empty()) held += '+';
            held += name;
        };
        for (const Name& n : kNames)
            if (s.pad & n.pad) add(n.text);
        if (s.escape) add("ESC");
        if (s.space) add("SPACE");
        text += std::to_string(s.frames);
        text += ' ';
        text += held.empty() ? "-" : held;
        text += '\n';
    }
    return text;
}
