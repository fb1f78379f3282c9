/*
 * Holds the synth building blocks: wave names, a phase-accumulator oscillator, a one-pole low-pass
 * and the note envelope. Oscillator::Next keeps its phase in [0, 1) and advances it by freq /
 * kRate on each call, returning one sample. Square and saw edges get a PolyBlep correction. Noise
 * holds one random value and draws a new one each time the phase wraps. LowPass keeps only its
 * last output between calls, and Envelope::At keeps no state at all.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace snd {

namespace {

// Band-limited step correction, so pulse and saw edges do not alias into hiss.
double PolyBlep(double t, double dt) {
    // t is the phase and dt the phase step per sample. In the step just after the wrap, the
    // residual rises as a quadratic from -1 at t = 0 to 0 at t = dt.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    // In the step just before the wrap, t becomes (t - 1) / dt, which lies in (-1, 0]. The result
    // is (t + 1)², which rises from 0 to 1 at the edge.
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

bool ParseWave(const char* name, Wave* out) {
    static const struct {
        const char* name;
        Wave wave;
    } kNames[] = {{"square", Wave::Square}, {"pulse", Wave::Square}, {"triangle", Wave::Triangle},
                  {"saw", Wave::Saw},       {"sine", Wave::Sine},    {"noise", Wave::Noise}};
    for (const auto& n : kNames) {
        if (std::strcmp(n.name, name) == 0) {
            *out = n.wave;
            return true;
        }
    }
    return false;
}

float Oscillator::Next(double freq) {
    // The step is clamped to 0.5, so PolyBlep's two windows (t < dt and t > 1 - dt) never overlap.
    // For example, 440 Hz gives dt ≈ 0.00998.
    const double dt = std::clamp(freq / kRate, 0.0, 0.5);
    double v = 0.0;
    switch (wave_) {
        case Wave::Square: {
            const double duty = std::clamp(static_cast<double>(duty_), 0.02, 0.98);
            v = phase_ < duty ? 1.0 : -1.0;
            v += PolyBlep(phase_, dt);
            // This shifts the phase so that the falling edge at phase == duty lands on t2 = 0. For
            // example, with duty 0.25 and phase 0.25, t2 is 1.0, which wraps to 0.
            double t2 = phase_ + 1.0 - duty;
            if (t2 >= 1.0) t2 -= 1.0;
            v -= PolyBlep(t2, dt);
            // Worked example: at duty 0.25 the raw pulse averages 0.25·1 + 0.75·(-1) = -0.5, so
            // this adds 0.5.
            v -= 2.0 * duty - 1.0;  // a narrow pulse sits off centre; keep it on zero
            break;
        }
        case Wave::Triangle:
            v = phase_ < 0.5 ? 4.0 * phase_ - 1.0 : 3.0 - 4.0 * phase_;
            break;
        case Wave::Saw:
            v = 2.0 * phase_ - 1.0 - PolyBlep(phase_, dt);
            break;
        case Wave::Sine:
            v = std::sin(2.0 * M_PI * phase_);
            break;
        case Wave::Noise:
            v = held_;
            break;
    }
    const double step = wave_ == Wave::Noise ? std::clamp(freq / kRate, 0.0, 1.0) : dt;
    phase_ += step;
    if (phase_ >= 1.0) {
        // step is at most 1 and the phase was below 1, so this subtracts exactly 1.
        phase_ -= std::floor(phase_);
        if (wave_ == Wave::Noise) held_ = noise_.Next();
    }
    if (wave_ == Wave::Noise && freq >= kRate) held_ = noise_.Next();
    return static_cast<float>(v);
}

float LowPass::Run(float x, double cutoff) {
    if (cutoff <= 0.0 || cutoff >= kRate / 2) {
        y_ = x;
        return x;
    }
    // Worked example: a 1000 Hz cutoff gives a = 1 - exp(-0.1425) ≈ 0.133 of the gap closed per
    // sample.
    const double a = 1.0 - std::exp(-2.0 * M_PI * cutoff / kRate);
    y_ += static_cast<float>(a * (x - y_));
    return y_;
}

double Envelope::At(double t, double len) const {
    if (t < 0.0 || t >= len) return 0.0;
    const double a = std::min(std::max(attack, 0.001), len * 0.5);
    double level;
    if (t < a) {
        level = t / a;
    } else if (decay > 0.0) {
        level = sustain + (1.0 - sustain) * std::exp(-(t - a) / decay);
    } else {
        level = 1.0;
    }
    // Release is at least 2 ms and at most half the note, and it is measured back from the end.
    // The final ramp therefore multiplies the level down to 0 at t == len.
    const double r = std::min(std::max(release, 0.002), len * 0.5);
    const double left = len - t;
    if (left < r) level *= left / r;
    return level;
}

}  // namespace snd
