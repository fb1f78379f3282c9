// Sound recipes: a named sound made of layers, each an oscillator with a pitch sweep, an optional
// arpeggio and vibrato, a low-pass sweep and a gate envelope. The sound effects and the drum kit of
// the music are both written this way (see assets/sound/README.md).
#pragma once
#include <string>
#include <vector>

#include "synth.h"

namespace snd {

struct Layer {
    Wave wave = Wave::Square;
    double at = 0.0;          // start, seconds
    double len = 0.0;         // length, seconds
    double freq = 440.0;      // Hz at the start
    double freqTo = 0.0;      // Hz at the end (exponential sweep); 0 = no sweep
    double duty = 0.5;        // square only
    double vol = 1.0;
    Envelope env;
    std::vector<double> arp;  // semitone offsets stepped through in turn
    double arpStep = 0.05;    // seconds per arpeggio step
    double vibDepth = 0.0;    // semitones
    double vibRate = 6.0;     // Hz
    double lp = 0.0;          // low-pass cutoff in Hz at the start; 0 = none
    double lpTo = 0.0;        // cutoff at the end; 0 = same as lp
    uint32_t seed = 1;
};

struct Recipe {
    std::string name;
    double level = 0.5;  // peak of the rendered sound, 0..1 of full scale
    std::vector<Layer> layers;
};

// Parses every `sound` block of a recipe text. Throws std::runtime_error naming source:line.
std::vector<Recipe> ParseRecipes(const std::string& text, const std::string& source);

// Renders a recipe as mono samples at kRate, scaled so that its peak is the recipe's level, with
// a few milliseconds of fade at both ends.
std::vector<float> RenderRecipe(const Recipe& recipe);

}  // namespace snd
