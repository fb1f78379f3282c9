// Tunes: a score in the text notation of assets/sound/README.md, rendered by a chip-style
// synthesizer into stereo samples whose loop section starts exactly at the tune's restart point.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "recipe.h"
#include "synth.h"

namespace snd {

struct Note {
    double beat = 0.0;        // start, in quarter notes from the start of its section
    double len = 0.0;         // sounding length in quarter notes
    std::vector<int> pitches; // MIDI numbers; more than one is a fast arpeggio; drums: kit index
    float vel = 0.8f;
};

struct Voice {
    std::string name;
    bool drums = false;
    Wave wave = Wave::Square;
    double duty = 0.5;
    double vol = 0.3;
    double pan = 0.0;         // -1 left .. 1 right
    Envelope env;
    double vibDepth = 0.0;    // semitones
    double vibRate = 5.5;     // Hz
    double vibDelay = 0.15;   // seconds before the vibrato sets in
    double arpStep = 1.0 / 30.0;
    double lp = 0.0;          // low-pass cutoff, Hz; 0 = none
    double detune = 0.0;      // cents, for a voice doubled an octave or a hair apart
};

struct Section {
    std::map<std::string, std::vector<Note>> notes;  // by voice name
    double beats = 0.0;
};

struct Score {
    std::string name;         // output file name without .ogg
    double tempo = 120.0;     // quarter notes per minute
    int bar = 4;              // quarter notes per bar, for the | checks
    int loopMs = -1;          // restart position; -1 = played once
    double echoBeats = 0.0, echoFeedback = 0.0, echoMix = 0.0;
    double peak = 0.5;
    std::vector<Voice> voices;
    Section intro, loop;      // a tune played once keeps everything in intro
};

// The drum kit, by the letters the drum voices use.
struct DrumKit {
    std::map<char, std::vector<float>> sounds;
};

DrumKit MakeDrumKit(const std::vector<Recipe>& recipes);

// Throws std::runtime_error naming source:line (or the voice and section) on any fault.
Score ParseScore(const std::string& text, const std::string& source, const DrumKit& kit);

struct Rendered {
    std::vector<float> left, right;
    long loopStart = -1;      // sample of the restart position, or -1
};

// Throws when the tune does not fit its restart position or its length limits.
Rendered RenderScore(const Score& score, const DrumKit& kit);

// The sample the game's mixer restarts at for a restart position in milliseconds.
long LoopSample(int ms);

}  // namespace snd
