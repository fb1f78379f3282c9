/*
 * Turns recipe text into Recipe values and renders each one to mono samples. ParseRecipes reads
 * line by line: a sound line opens a recipe and may set its level, and each later line whose first
 * word is a wave name adds one layer to the latest recipe, with keys applied by SetLayerKey and
 * ranges checked by CheckLayer. RenderRecipe sums every layer into one buffer, scales its peak to
 * the recipe's level and fades both ends.
 */
#include "recipe.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "text.h"

namespace snd {

namespace {

// Reads one comma-separated list of numbers.
std::vector<double> NumberList(const std::string& value, const std::string& what) {
    std::vector<double> out;
    std::string item;
    std::istringstream in(value);
    while (std::getline(in, item, ',')) out.push_back(ToNumber(item, what));
    // An empty value yields no pieces at all, so it is rejected here; "0,4,7" gives {0, 4, 7}.
    if (out.empty()) throw std::runtime_error("empty list for " + what);
    return out;
}

// Unlisted keys throw; arp takes a comma list, seed is truncated to an unsigned 32-bit integer,
// and every other key takes one number, with a repeated key overwriting the earlier value.
void SetLayerKey(Layer& layer, const std::string& key, const std::string& value) {
    auto num = [&] { return ToNumber(value, key); };
    if (key == "at") layer.at = num();
    else if (key == "len") layer.len = num();
    else if (key == "f") layer.freq = num();
    else if (key == "to") layer.freqTo = num();
    else if (key == "duty") layer.duty = num();
    else if (key == "vol") layer.vol = num();
    else if (key == "a") layer.env.attack = num();
    else if (key == "d") layer.env.decay = num();
    else if (key == "s") layer.env.sustain = num();
    else if (key == "r") layer.env.release = num();
    else if (key == "arp") layer.arp = NumberList(value, key);
    else if (key == "step") layer.arpStep = num();
    else if (key == "vib") layer.vibDepth = num();
    else if (key == "vibrate") layer.vibRate = num();
    else if (key == "lp") layer.lp = num();
    else if (key == "lpto") layer.lpTo = num();
    else if (key == "seed") layer.seed = static_cast<uint32_t>(num());
    else throw std::runtime_error("unknown layer key '" + key + "'");
}

// Runs after all keys of the line are set, so key order does not matter; duty, envelope, vibrato
// and cutoff values are not range-checked here.
void CheckLayer(const Layer& layer) {
    if (layer.len <= 0.0 || layer.len > 5.0) throw std::runtime_error("len must be in (0, 5] s");
    if (layer.at < 0.0) throw std::runtime_error("at must not be negative");
    if (layer.freq <= 0.0 || layer.freqTo < 0.0) throw std::runtime_error("f must be positive");
    if (layer.vol < 0.0 || layer.vol > 1.0) throw std::runtime_error("vol must be in 0..1");
    if (layer.arpStep <= 0.0) throw std::runtime_error("step must be positive");
}

}  // namespace

std::vector<Recipe> ParseRecipes(const std::string& text, const std::string& source) {
    std::vector<Recipe> out;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        const auto words = Words(StripComment(raw));
        if (words.empty()) continue;
        try {
            if (words[0] == "sound") {
                if (words.size() < 2) throw std::runtime_error("sound needs a name");
                Recipe r;
                r.name = words[1];
                // Names must be unique within one text, since callers look recipes up by name.
                for (const auto& name : out) {
                    if (name.name == r.name) throw std::runtime_error("sound " + r.name + " twice");
                }
                for (size_t i = 2; i < words.size(); ++i) {
                    std::string key, value;
                    // The only key a sound line accepts is level; without it the Recipe default
                    // stays.
                    if (!SplitKey(words[i], &key, &value) || key != "level") {
                        throw std::runtime_error("unknown sound key '" + words[i] + "'");
                    }
                    r.level = ToNumber(value, key);
                    if (r.level <= 0.0 || r.level > 0.9) throw std::runtime_error("level must be in (0, 0.9]");
                }
                out.push_back(r);
                continue;
            }
            Layer layer;
            if (!ParseWave(words[0].c_str(), &layer.wave)) {
                throw std::runtime_error("expected 'sound' or a wave name, got '" + words[0] + "'");
            }
            if (out.empty()) throw std::runtime_error("layer before any sound");
            // Default seed derived from the number of sounds so far and the layers already in the
            // last one, so it follows the layer's position in the text; it is set before the keys
            // so a seed= key replaces it.
            layer.seed = static_cast<uint32_t>(out.size() * 7919 + out.back().layers.size() * 104729 + 17);
            for (size_t i = 1; i < words.size(); ++i) {
                std::string key, value;
                if (!SplitKey(words[i], &key, &value)) throw std::runtime_error("expected key=value, got '" + words[i] + "'");
                SetLayerKey(layer, key, value);
            }
            CheckLayer(layer);
            out.back().layers.push_back(layer);
        } catch (const std::runtime_error& e) {
            // Any error from this line is handed to Fail together with the source name and line
            // number.
            Fail(source, lineNo, e.what());
        }
    }
    for (const auto& r : out) {
        // Checked only after the whole text, because a sound's layers follow its sound line.
        if (r.layers.empty()) throw std::runtime_error(source + ": sound " + r.name + " has no layers");
    }
    return out;
}

std::vector<float> RenderRecipe(const Recipe& recipe) {
    double total = 0.0;
    for (const auto& l : recipe.layers) total = std::max(total, l.at + l.len);
    // Frames cover the latest layer end plus one sample: a layer with at=0.2 and len=0.3 ends at
    // 0.5 s, giving ceil(0.5 * kRate) + 1 frames.
    const size_t frames = static_cast<size_t>(std::ceil(total * kRate)) + 1;
    std::vector<float> out(frames, 0.0f);
    for (const auto& l : recipe.layers) {
        Oscillator osc(l.wave, static_cast<float>(l.duty), l.seed);
        LowPass lp;
        const size_t start = static_cast<size_t>(std::lround(l.at * kRate));
        const size_t count = static_cast<size_t>(std::lround(l.len * kRate));
        const double to = l.freqTo > 0.0 ? l.freqTo : l.freq;
        const double lpTo = l.lpTo > 0.0 ? l.lpTo : l.lp;
        for (size_t j = 0; j < count && start + j < frames; ++j) {
            const double t = static_cast<double>(j) / kRate;
            const double u = t / l.len;
            // Exponential sweep over the layer's length as u runs from 0 to 1: 440 Hz to 880 Hz
            // gives about 622 Hz halfway, 440 times the square root of 2.
            double f = l.freq * std::pow(to / l.freq, u);
            if (!l.arp.empty()) {
                // The arpeggio index advances every arpStep seconds and wraps; arp=0,7 with step
                // 0.05 alternates the base pitch and 7 semitones up every 50 ms.
                const size_t k = static_cast<size_t>(t / l.arpStep) % l.arp.size();
                f *= std::pow(2.0, l.arp[k] / 12.0);
            }
            if (l.vibDepth > 0.0) f *= std::pow(2.0, l.vibDepth * std::sin(2.0 * M_PI * l.vibRate * t) / 12.0);
            float v = osc.Next(f);
            // The cutoff sweeps with the same exponential shape as the pitch.
            if (l.lp > 0.0) v = lp.Run(v, l.lp * std::pow(lpTo / l.lp, u));
            out[start + j] += static_cast<float>(v * l.env.At(t, l.len) * l.vol);
        }
    }
    float peak = 0.0f;
    for (float v : out) peak = std::max(peak, std::fabs(v));
    // A sum of all zeros cannot be scaled to the level, so the recipe fails instead.
    if (peak <= 0.0f) throw std::runtime_error("sound " + recipe.name + " is silent");
    const float scale = static_cast<float>(recipe.level) / peak;
    // The ramp is 3 ms of samples but at most a quarter of the sound; the first and last samples
    // end up at zero gain.
    const size_t fade = std::min<size_t>(frames / 4, kRate * 3 / 1000);  // 3 ms
    for (size_t i = 0; i < frames; ++i) {
        float g = scale;
        if (i < fade) g *= static_cast<float>(i) / fade;
        if (frames - 1 - i < fade) g *= static_cast<float>(frames - 1 - i) / fade;
        out[i] *= g;
    }
    return out;
}

}  // namespace snd
