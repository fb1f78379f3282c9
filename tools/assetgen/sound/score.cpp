/*
 * Parses a tune score and renders it to a stereo buffer. ParseScore gathers header lines, voice
 * declarations, defs and per-section voice text, then expands each voice's text ($ names first,
 * then [ ]n repeats) and hands it to MmlReader, which turns the note language into Notes at beat
 * positions; every voice in a section must last the same number of beats. RenderScore lays
 * sections out in sample time through RenderSection, which mixes tone voices with RenderTone and
 * drum voices from the rendered DrumKit with RenderDrums, then adds echo and scales to the score's
 * peak. The kit is needed while parsing, since drum letters are recognised by their presence in
 * it.
 */
#include "score.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "text.h"

namespace snd {

namespace {

// Tolerance for beat comparisons, because lengths such as l3 (4.0/3 beats) are not exact in
// floating point.
constexpr double kEps = 1e-6;

// The range checks after the chain run on each key, so a bad vol, pan or arpstep fails at the key
// that sets it; the other values are not checked.
void SetVoiceKey(Voice& v, const std::string& key, const std::string& value) {
    const double x = ToNumber(value, key);
    if (key == "duty") v.duty = x;
    else if (key == "vol") v.vol = x;
    else if (key == "pan") v.pan = x;
    else if (key == "a") v.env.attack = x;
    else if (key == "d") v.env.decay = x;
    else if (key == "s") v.env.sustain = x;
    else if (key == "r") v.env.release = x;
    else if (key == "vib") v.vibDepth = x;
    else if (key == "vibrate") v.vibRate = x;
    else if (key == "vibdelay") v.vibDelay = x;
    else if (key == "arpstep") v.arpStep = x;
    else if (key == "lp") v.lp = x;
    else if (key == "detune") v.detune = x;
    else throw std::runtime_error("unknown voice key '" + key + "'");
    if (v.vol < 0.0 || v.vol > 1.0) throw std::runtime_error("vol must be in 0..1");
    if (v.pan < -1.0 || v.pan > 1.0) throw std::runtime_error("pan must be in -1..1");
    if (v.arpStep <= 0.0) throw std::runtime_error("arpstep must be positive");
}

// Replaces every $name by its definition, again and again, up to a fixed depth.
std::string ExpandMacros(const std::string& text, const std::map<std::string, std::string>& defs) {
    std::string s = text;
    for (int depth = 0; depth < 16; ++depth) {
        if (s.find('$') == std::string::npos) return s;
        std::string out;
        for (size_t i = 0; i < s.size();) {
            if (s[i] != '$') {
                out += s[i++];
                continue;
            }
            size_t j = i + 1;
            while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_')) ++j;
            const std::string name = s.substr(i + 1, j - i - 1);
            const auto it = defs.find(name);
            if (it == defs.end()) throw std::runtime_error("undefined $" + name);
            // A name runs over letters, digits and underscores; the definition goes in with a
            // space on each side so it cannot fuse with the neighbouring text, and any $ inside it
            // is expanded on the next round.
            out += " " + it->second + " ";
            i = j;
        }
        s = out;
    }
    // Reached when $ still remains after the last allowed round, as with a definition that refers
    // to itself directly or through others.
    throw std::runtime_error("definitions nest too deep (a def that uses itself?)");
}

// Expands [ ... ]n repeats (n defaults to 2), innermost first.
std::string ExpandRepeats(const std::string& text) {
    std::string s = text;
    for (;;) {
        const auto close = s.find(']');
        if (close == std::string::npos) {
            if (s.find('[') != std::string::npos) throw std::runtime_error("unclosed [");
            return s;
        }
        // The first ] and the last [ before it enclose a pair with no brackets inside, so nested
        // repeats expand from the inside out.
        const auto open = s.rfind('[', close);
        if (open == std::string::npos) throw std::runtime_error("] without [");
        size_t j = close + 1;
        int count = 0;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) count = count * 10 + (s[j++] - '0');
        // No digits after ] means a count of 2; "[c d]3 e" becomes c d three times followed by e.
        if (j == close + 1) count = 2;
        if (count < 1 || count > 64) throw std::runtime_error("bad repeat count");
        const std::string body = s.substr(open + 1, close - open - 1);
        std::string rep;
        for (int i = 0; i < count; ++i) rep += " " + body + " ";
        // The bracketed text and its count are replaced by the padded copies, and the search
        // starts over on the new string.
        s = s.substr(0, open) + rep + s.substr(j);
    }
}

// Semitone offset of a note letter within its octave, or -1 for any other character.
int NoteBase(char c) {
    switch (c) {
        case 'c': return 0;
        case 'd': return 2;
        case 'e': return 4;
        case 'f': return 5;
        case 'g': return 7;
        case 'a': return 9;
        case 'b': return 11;
        default: return -1;
    }
}

// Reads the notes of one voice in one section.
class MmlReader {
public:
    // Keeps a reference to the text, not a copy, so the text must outlive the reader; each reader
    // starts at octave 4, a quarter-note length, velocity 0.8 and full gate.
    MmlReader(const std::string& text, const Voice& voice, const DrumKit& kit, int bar)
        : s_(text), voice_(voice), kit_(kit), bar_(bar) {}

    // Walks the text once, one command per character; pos_ is the beat position reached so far and
    // is returned through beats for the caller to compare across voices.
    std::vector<Note> Read(double* beats) {
        std::vector<Note> notes;
        while (SkipBlanks()) {
            const char c = s_[i_++];
            if (c == 'o') {
                // o sets the octave in 1..8; > and < step it with no range check, and Pitch
                // rejects a note that then falls outside 12..120.
                octave_ = Int(1, 8, "octave");
            } else if (c == '>') {
                ++octave_;
            } else if (c == '<') {
                --octave_;
            } else if (c == 'l') {
                // l changes the default length of later notes and must be followed by digits.
                length_ = Length(length_, true);
            } else if (c == 'v') {
                vel_ = static_cast<float>(Int(0, 15, "velocity")) / 15.0f;
            } else if (c == 'q') {
                // q sets the sounding part of each note in eighths: with q6 a quarter note sounds
                // for 0.75 beats but still advances the position by a full beat.
                gate_ = Int(1, 8, "gate") / 8.0;
            } else if (c == '|') {
                // Bar check: the position must be a whole number of bars; with bar 4, position 8
                // passes and 7.5 fails as 3.5 beats into bar 2.
                const double inBar = std::fmod(pos_ + kEps, bar_);
                if (inBar > 2 * kEps) {
                    throw std::runtime_error("bar check failed: " + std::to_string(pos_) + " beats is " +
                                             std::to_string(inBar) + " beats into bar " +
                                             std::to_string(static_cast<int>(pos_ / bar_) + 1));
                }
            } else if (c == 'r') {
                pos_ += Length(length_, false);
                // A rest breaks the tie chain, so a ^ right after it is an error.
                lastNote_ = -1;
            } else if (c == '^') {
                if (lastNote_ < 0) throw std::runtime_error("^ without a note before it");
                const double add = Length(length_, false);
                // A tie lengthens the last note's sounding time by the added length times the
                // current gate and moves the position on.
                notes[lastNote_].len += add * gate_;
                lastFull_ += add;
                pos_ += add;
            } else if (c == '{') {
                // Braces gather several pitches into one note that RenderTone cycles through every
                // arpstep seconds instead of sounding them together; octave changes inside last
                // only until the closing brace.
                Note n;
                const int saveOctave = octave_;
                while (SkipBlanks() && s_[i_] != '}') {
                    const char d = s_[i_++];
                    if (d == '>') ++octave_;
                    else if (d == '<') --octave_;
                    else n.pitches.push_back(Pitch(d));
                }
                if (i_ >= s_.size()) throw std::runtime_error("unclosed {");
                ++i_;
                octave_ = saveOctave;
                if (n.pitches.empty()) throw std::runtime_error("empty {}");
                Add(notes, n);
            } else if (voice_.drums && kit_.sounds.count(c) != 0) {
                Note n;
                n.pitches.push_back(c);
                Add(notes, n);
            } else if (!voice_.drums && NoteBase(c) >= 0) {
                --i_;
                Note n;
                n.pitches.push_back(Pitch(s_[i_++]));
                Add(notes, n);
            } else {
                throw std::runtime_error(std::string("unexpected '") + c + "' at beat " + std::to_string(pos_));
            }
        }
        *beats = pos_;
        return notes;
    }

private:
    bool SkipBlanks() {
        while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
        return i_ < s_.size();
    }

    // Reads an unsigned decimal number at the cursor; no digits, or a value outside lo..hi, throws
    // without moving the cursor.
    int Int(int lo, int hi, const char* what) {
        size_t j = i_;
        int v = 0;
        while (j < s_.size() && std::isdigit(static_cast<unsigned char>(s_[j]))) v = v * 10 + (s_[j++] - '0');
        if (j == i_ || v < lo || v > hi) throw std::runtime_error(std::string("bad ") + what);
        i_ = j;
        return v;
    }

    // A length in quarter notes: n means a 1/n note, dots add half again each.
    double Length(double fallback, bool required) {
        // Without digits the fallback is used, so a note or rest with no number takes the current
        // l length, and dots still apply to it.
        double len = fallback;
        if (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) {
            // 4/n quarter notes: 8 gives 0.5 and 3 gives 4/3; each dot adds half the previous
            // addition, so 4. is 1.5 beats and 4.. is 1.75.
            len = 4.0 / Int(1, 64, "length");
        } else if (required) {
            throw std::runtime_error("l needs a length");
        }
        double add = len / 2;
        while (i_ < s_.size() && s_[i_] == '.') {
            len += add;
            add /= 2;
            ++i_;
        }
        return len;
    }

    int Pitch(char c) {
        const int base = NoteBase(c);
        if (base < 0) throw std::runtime_error(std::string("not a note: '") + c + "'");
        // MIDI numbering: o4 c is 60 and o4 a is 69, which NoteFreq turns into 440 Hz; each + or #
        // adds a semitone and each - takes one away.
        int p = base + 12 * (octave_ + 1);
        while (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '#' || s_[i_] == '-')) p += s_[i_++] == '-' ? -1 : 1;
        if (p < 12 || p > 120) throw std::runtime_error("note out of range");
        return p;
    }

    // Every note, chord and drum hit passes through here: it reads the optional length, records
    // the start beat, the gated sounding length and the velocity, and advances the position by the
    // full length.
    void Add(std::vector<Note>& notes, Note n) {
        const double len = Length(length_, false);
        n.beat = pos_;
        n.len = len * gate_;
        n.vel = vel_;
        notes.push_back(n);
        lastNote_ = static_cast<int>(notes.size()) - 1;
        lastFull_ = len;
        pos_ += len;
    }

    const std::string& s_;
    const Voice& voice_;
    const DrumKit& kit_;
    int bar_;
    size_t i_ = 0;
    int octave_ = 4;
    double length_ = 1.0;
    float vel_ = 0.8f;
    double gate_ = 1.0;
    double pos_ = 0.0;
    int lastNote_ = -1;
    double lastFull_ = 0.0;
};

// Equal temperament around MIDI note 69 at 440 Hz; note 81 gives 880 Hz and note 57 gives 220 Hz.
double NoteFreq(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Mixes one tone voice into the buffers at offset base; each note restarts both oscillators, while
// the low-pass keeps its state from note to note.
void RenderTone(const Voice& v, const std::vector<Note>& notes, long base, double samplesPerBeat,
                std::vector<float>& left, std::vector<float>& right, uint32_t seed) {
    Oscillator osc(v.wave, static_cast<float>(v.duty), seed);
    Oscillator osc2(v.wave, static_cast<float>(v.duty), seed ^ 0x5bd1e995u);
    LowPass lp;
    // Pan gains capped at 1: pan 0 leaves both sides at full gain, pan 0.5 gives left 0.5 and
    // right 1.
    const double gl = std::min(1.0, 1.0 - v.pan), gr = std::min(1.0, 1.0 + v.pan);
    // detune is in cents; when it is nonzero a second oscillator at the shifted frequency is
    // averaged with the first.
    const double detune = std::pow(2.0, v.detune / 1200.0);
    for (const Note& n : notes) {
        const long start = base + std::lround(n.beat * samplesPerBeat);
        const long end = base + std::lround((n.beat + n.len) * samplesPerBeat);
        // The envelope sees the rounded sample span, so its gate length matches the samples
        // actually written.
        const double dur = static_cast<double>(end - start) / kRate;
        osc.Reset();
        osc2.Reset();
        for (long i = start; i < end && i < static_cast<long>(left.size()); ++i) {
            const double t = static_cast<double>(i - start) / kRate;
            const size_t k = n.pitches.size() == 1 ? 0 : static_cast<size_t>(t / v.arpStep) % n.pitches.size();
            double f = NoteFreq(n.pitches[k]);
            // Vibrato begins after vibdelay seconds and its depth ramps in linearly over 0.15 s.
            if (v.vibDepth > 0.0 && t > v.vibDelay) {
                const double ramp = std::min(1.0, (t - v.vibDelay) / 0.15);
                f *= std::pow(2.0, ramp * v.vibDepth * std::sin(2.0 * M_PI * v.vibRate * (t - v.vibDelay)) / 12.0);
            }
            float x = osc.Next(f);
            if (v.detune != 0.0) x = 0.5f * (x + osc2.Next(f * detune));
            if (v.lp > 0.0) x = lp.Run(x, v.lp);
            const double y = x * v.env.At(t, dur) * n.vel * v.vol;
            left[i] += static_cast<float>(y * gl);
            right[i] += static_cast<float>(y * gr);
        }
    }
}

void RenderDrums(const Voice& v, const std::vector<Note>& notes, long base, double samplesPerBeat,
                 std::vector<float>& left, std::vector<float>& right, const DrumKit& kit) {
    // Each hit plays its whole rendered sample from the note's start; note length and gate do not
    // shorten it.
    const double gl = std::min(1.0, 1.0 - v.pan), gr = std::min(1.0, 1.0 + v.pan);
    for (const Note& n : notes) {
        const std::vector<float>& hit = kit.sounds.at(static_cast<char>(n.pitches[0]));
        const long start = base + std::lround(n.beat * samplesPerBeat);
        for (size_t j = 0; j < hit.size() && start + static_cast<long>(j) < static_cast<long>(left.size()); ++j) {
            const double y = hit[j] * n.vel * v.vol;
            left[start + j] += static_cast<float>(y * gl);
            right[start + j] += static_cast<float>(y * gr);
        }
    }
}

void RenderSection(const Score& score, const Section& section, long base, const DrumKit& kit,
                   std::vector<float>& left, std::vector<float>& right, uint32_t pass) {
    // Samples per beat from the tempo in beats per minute; each voice then takes a seed from its
    // position in score.voices, counted even when it has no notes here, offset by pass.
    const double spb = 60.0 / score.tempo * kRate;
    uint32_t seed = 0x2545f491u + pass * 977u;
    for (const Voice& v : score.voices) {
        ++seed;
        const auto it = section.notes.find(v.name);
        if (it == section.notes.end()) continue;
        if (v.drums) RenderDrums(v, it->second, base, spb, left, right, kit);
        else RenderTone(v, it->second, base, spb, left, right, seed);
    }
}

// A ping-pong echo: what goes in comes back on the left, then on the right, and so on.
void ApplyEcho(const Score& score, std::vector<float>& left, std::vector<float>& right) {
    if (score.echoMix <= 0.0) return;
    // The delay is given in beats and converted with the tempo; a zero mix or a delay that rounds
    // to no samples leaves the buffers unchanged.
    const long delay = std::lround(score.echoBeats * 60.0 / score.tempo * kRate);
    if (delay <= 0) return;
    const size_t n = left.size();
    std::vector<float> dl(n, 0.0f), dr(n, 0.0f);
    LowPass damp;
    // The left echo takes the mono sum of the dry signal from delay samples back plus the right
    // echo fed back, low-passed at 3500 Hz; the right echo repeats the left one a further delay
    // later, scaled by the feedback.
    for (size_t i = static_cast<size_t>(delay); i < n; ++i) {
        const size_t j = i - delay;
        const float send = 0.5f * (left[j] + right[j]);
        dl[i] = damp.Run(send + static_cast<float>(score.echoFeedback) * dr[j], 3500.0);
        dr[i] = static_cast<float>(score.echoFeedback) * dl[j];
    }
    const float mix = static_cast<float>(score.echoMix);
    // Added only after both echo buffers are complete, so the echo never feeds on itself through
    // the dry signal.
    for (size_t i = 0; i < n; ++i) {
        left[i] += mix * dl[i];
        right[i] += mix * dr[i];
    }
}

}  // namespace

// Restart position in samples, multiplied in 64 bits before the division so ms times kRate cannot
// overflow int.
long LoopSample(int ms) { return static_cast<long>(static_cast<int64_t>(ms) * kRate / 1000); }

DrumKit MakeDrumKit(const std::vector<Recipe>& recipes) {
    DrumKit kit;
    for (const Recipe& r : recipes) {
        // Names must be single lowercase letters other than o, l, v, q and r, because MmlReader
        // reads those as commands before it looks for drums.
        if (r.name.size() != 1 || !std::islower(static_cast<unsigned char>(r.name[0])) ||
            std::string("olvqr").find(r.name[0]) != std::string::npos) {
            throw std::runtime_error("drum '" + r.name + "': drum names are single letters other than o, l, v, q, r");
        }
        // Each drum is rendered once with RenderRecipe, so its level and end fades come from its
        // own recipe.
        kit.sounds[r.name[0]] = RenderRecipe(r);
    }
    return kit;
}

Score ParseScore(const std::string& text, const std::string& source, const DrumKit& kit) {
    Score score;
    std::map<std::string, std::string> defs;
    std::map<std::string, std::string> introText, loopText;
    // The map that voice lines currently append to; null until the first section header.
    std::map<std::string, std::string>* current = nullptr;
    bool sawLoop = false;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        const std::string line = StripComment(raw);
        if (line.empty()) continue;
        const auto words = Words(line);
        try {
            const std::string& w = words[0];
            // [intro] and [main] fill the same map: [main] holds the body of a tune played once,
            // [intro] the part before a loop.
            if (w == "[intro]" || w == "[main]") {
                current = &introText;
            } else if (w == "[loop]") {
                current = &loopText;
                sawLoop = true;
            } else if (w == "tune" && words.size() == 2) {
                score.name = words[1];
            } else if (w == "tempo" && words.size() == 2) {
                score.tempo = ToNumber(words[1], "tempo");
                if (score.tempo < 30 || score.tempo > 300) throw std::runtime_error("tempo out of 30..300");
            } else if (w == "bar" && words.size() == 2) {
                score.bar = static_cast<int>(ToNumber(words[1], "bar"));
                if (score.bar < 1 || score.bar > 16) throw std::runtime_error("bar out of 1..16");
            } else if (w == "loop" && words.size() == 2) {
                score.loopMs = static_cast<int>(ToNumber(words[1], "loop"));
                if (score.loopMs < 0) throw std::runtime_error("loop must not be negative");
            } else if (w == "once" && words.size() == 1) {
                score.loopMs = -1;
            } else if (w == "echo" && words.size() == 4) {
                score.echoBeats = ToNumber(words[1], "echo delay");
                score.echoFeedback = ToNumber(words[2], "echo feedback");
                score.echoMix = ToNumber(words[3], "echo mix");
                if (score.echoFeedback < 0 || score.echoFeedback > 0.8) throw std::runtime_error("echo feedback out of 0..0.8");
            } else if (w == "peak" && words.size() == 2) {
                score.peak = ToNumber(words[1], "peak");
                if (score.peak <= 0.0 || score.peak > 0.9) throw std::runtime_error("peak out of (0, 0.9]");
            } else if (w == "voice" && words.size() >= 3) {
                Voice v;
                v.name = words[1];
                for (const Voice& o : score.voices) {
                    if (o.name == v.name) throw std::runtime_error("voice " + v.name + " twice");
                }
                if (words[2] == "drums") v.drums = true;
                else if (!ParseWave(words[2].c_str(), &v.wave)) throw std::runtime_error("unknown wave '" + words[2] + "'");
                for (size_t i = 3; i < words.size(); ++i) {
                    std::string key, value;
                    if (!SplitKey(words[i], &key, &value)) throw std::runtime_error("expected key=value, got '" + words[i] + "'");
                    SetVoiceKey(v, key, value);
                }
                score.voices.push_back(v);
            } else if (w == "def" && words.size() >= 3 && words[2] == "=") {
                if (defs.count(words[1]) != 0) throw std::runtime_error("def " + words[1] + " twice");
                defs[words[1]] = line.substr(line.find('=') + 1);
            } else if (w.back() == ':' && w.size() > 1) {
                const std::string name = w.substr(0, w.size() - 1);
                if (current == nullptr) throw std::runtime_error("voice line before [intro], [main] or [loop]");
                const bool known = std::any_of(score.voices.begin(), score.voices.end(),
                                               [&](const Voice& v) { return v.name == name; });
                if (!known) throw std::runtime_error("unknown voice " + name);
                (*current)[name] += " " + line.substr(line.find(':') + 1);
            } else {
                throw std::runtime_error("cannot read '" + line + "'");
            }
        } catch (const std::runtime_error& e) {
            Fail(source, lineNo, e.what());
        }
    }
    if (score.name.empty()) throw std::runtime_error(source + ": no tune line");
    if (score.voices.empty()) throw std::runtime_error(source + ": no voices");
    // The [loop] header and a non-negative loop value must come together; once sets -1.
    if (sawLoop != (score.loopMs >= 0)) throw std::runtime_error(source + ": a looped tune needs a [loop] section, a tune played once must not have one");

    // Reads each voice's text in declaration order, skipping voices with none in this section; the
    // first voice read sets the section's length and the rest must match it within kEps.
    auto readSection = [&](const std::map<std::string, std::string>& texts, Section& section, const char* what) {
        bool first = true;
        for (const Voice& v : score.voices) {
            const auto it = texts.find(v.name);
            if (it == texts.end()) continue;
            double beats = 0.0;
            try {
                const std::string expanded = ExpandRepeats(ExpandMacros(it->second, defs));
                section.notes[v.name] = MmlReader(expanded, v, kit, score.bar).Read(&beats);
            } catch (const std::runtime_error& e) {
                // Rewraps the message with the file, section and voice, since the expanded text
                // has no line numbers.
                throw std::runtime_error(source + ": [" + what + "] voice " + v.name + ": " + e.what());
            }
            if (!first && std::fabs(beats - section.beats) > kEps) {
                throw std::runtime_error(source + ": [" + what + "] voice " + v.name + " lasts " + std::to_string(beats) +
                                         " beats, the voices before it " + std::to_string(section.beats));
            }
            section.beats = beats;
            first = false;
        }
    };
    readSection(introText, score.intro, "intro");
    readSection(loopText, score.loop, "loop");
    if (score.loopMs >= 0 && score.loop.beats <= 0.0) throw std::runtime_error(source + ": empty [loop]");
    if (score.loopMs < 0 && score.intro.beats <= 0.0) throw std::runtime_error(source + ": empty [main]");
    return score;
}

Rendered RenderScore(const Score& score, const DrumKit& kit) {
    const double spb = 60.0 / score.tempo * kRate;
    // Intro length in samples: 8 beats at tempo 120 last 4 s, that is 4 * kRate samples.
    const long introFrames = std::lround(score.intro.beats * spb);
    Rendered out;
    std::vector<float> left, right;
    if (score.loopMs < 0) {
        // Played once: a breath of silence, the tune, and room for the echo to die away.
        const long lead = kRate / 100;
        const long total = lead + introFrames + kRate * 3 / 2;
        left.assign(total, 0.0f);
        right.assign(total, 0.0f);
        RenderSection(score, score.intro, lead, kit, left, right, 0);
        ApplyEcho(score, left, right);
        const long fade = kRate / 2;
        // Linear fade over the last half second, reaching zero gain on the final sample.
        for (long i = 0; i < fade; ++i) {
            const float g = static_cast<float>(i) / fade;
            left[total - 1 - i] *= g;
            right[total - 1 - i] *= g;
        }
    } else {
        // The loop section is rendered twice after the intro and the file keeps the second pass:
        // whatever rings over the end of one pass into the next (echo, drum tails) is then already
        // in the loop's first samples, so the end of the file flows into the restart point.
        const long s = LoopSample(score.loopMs);
        // The intro is placed so that it ends exactly at the restart point; the lead before it is
        // the difference.
        const long lead = s - introFrames;
        if (lead < 0) {
            // The suggested tempo is the one at which the intro's beats last exactly s samples.
            throw std::runtime_error(score.name + ": the intro lasts " + std::to_string(introFrames) +
                                     " samples, more than the restart point " + std::to_string(s) +
                                     "; a tempo of at least " +
                                     std::to_string(score.intro.beats * 60.0 * kRate / s) + " fits");
        }
        // An intro ending more than a second early would leave that much silence before the
        // restart point.
        if (lead > kRate) {
            throw std::runtime_error(score.name + ": the intro ends " + std::to_string(lead) +
                                     " samples before the restart point; lengthen it or slow the tempo");
        }
        const long n = std::lround(score.loop.beats * spb);
        // Room for the intro, two loop passes and one second of tail; the second pass starts at s
        // + n.
        const long total = s + 2 * n + kRate;
        left.assign(total, 0.0f);
        right.assign(total, 0.0f);
        RenderSection(score, score.intro, lead, kit, left, right, 0);
        // Both loop passes use pass 1, so their tone seeds match and they render alike apart from
        // what rings in from earlier.
        RenderSection(score, score.loop, s, kit, left, right, 1);
        RenderSection(score, score.loop, s + n, kit, left, right, 1);
        ApplyEcho(score, left, right);
        // Drops everything after the second pass, then the first pass itself, leaving s + n
        // samples that restart at s.
        left.erase(left.begin() + s + 2 * n, left.end());
        right.erase(right.begin() + s + 2 * n, right.end());
        left.erase(left.begin() + s, left.begin() + s + n);
        right.erase(right.begin() + s, right.begin() + s + n);
        out.loopStart = s;
    }
    const double seconds = static_cast<double>(left.size()) / kRate;
    // Only looped tunes are held to 40..120 s.
    if (score.loopMs >= 0 && (seconds < 40.0 || seconds > 120.0)) {
        throw std::runtime_error(score.name + ": lasts " + std::to_string(seconds) + " s; a looped tune lasts 40 to 120 s");
    }
    float peak = 0.0f;
    for (size_t i = 0; i < left.size(); ++i) peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
    if (peak <= 0.0f) throw std::runtime_error(score.name + " is silent");
    // One scale for both channels, so the louder one peaks at score.peak and the stereo balance is
    // kept.
    const float scale = static_cast<float>(score.peak) / peak;
    for (size_t i = 0; i < left.size(); ++i) {
        left[i] *= scale;
        right[i] *= scale;
    }
    out.left = std::move(left);
    out.right = std::move(right);
    return out;
}

}  // namespace snd
