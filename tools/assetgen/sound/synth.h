// The chip-style building blocks shared by the effects and the music: oscillators with a
// fixed-seed noise source, a one-pole filter and a gate envelope.
#pragma once
#include <cstdint>

namespace snd {

constexpr int kRate = 44100;

enum class Wave { Square, Triangle, Saw, Sine, Noise };

// Returns false when name is not a wave name.
bool ParseWave(const char* name, Wave* out);

// xorshift32 white noise; the same seed gives the same sound on every build.
class Noise {
public:
    explicit Noise(uint32_t seed = 0x9e3779b9u) : state_(seed ? seed : 1) {}
    float Next() {  // -1..1
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(static_cast<int32_t>(state_)) / 2147483648.0f;
    }

private:
    uint32_t state_;
};

class Oscillator {
public:
    Oscillator(Wave wave, float duty, uint32_t seed) : wave_(wave), duty_(duty), noise_(seed) {}
    void Reset() { phase_ = 0.0; }
    void SetDuty(float duty) { duty_ = duty; }
    // One sample at frequency freq (Hz). For noise, freq is the rate at which a new random value
    // is drawn: low rates rumble, 44100 is white noise.
    float Next(double freq);

private:
    Wave wave_;
    float duty_;
    Noise noise_;
    double phase_ = 0.0;
    float held_ = 0.0f;
};

// One-pole low-pass; cutoff in Hz, 0 or above half the rate lets everything through.
class LowPass {
public:
    float Run(float x, double cutoff);

private:
    float y_ = 0.0f;
};

// Attack from 0, exponential decay toward the sustain level, and a release that closes the gate
// to exactly 0 at the note's end, so nothing rings past it.
struct Envelope {
    double attack = 0.004;   // seconds
    double decay = 0.0;      // time constant in seconds; 0 = hold at full level
    double sustain = 1.0;    // level the decay tends to
    double release = 0.012;  // seconds, inside the note

    // Level at t seconds into a note that lasts len seconds.
    double At(double t, double len) const;
};

}  // namespace snd
