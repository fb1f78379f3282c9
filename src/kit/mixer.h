// The game's own sound mixer. It knows nothing of windows or devices: a host feeds its output
// to an audio device (the window host) or keeps it in a buffer (the headless host and tests).
//
// Rules it keeps:
// - Effects are decoded into memory when loaded; music stays compressed (Ogg Vorbis) in memory
//   and is decoded while it plays.
// - Each sound has 3 voices; playing a sound whose 3 voices are busy restarts the one that
//   started longest ago.
// - A looped sound that reaches its end goes on from its loop start, given in milliseconds and
//   turned into a sample position of the sound's own rate, exactly, with no gap.
// - Volume 0..255 follows a decibel curve: 255 is full level, 0 is silence.
// - Mix() never allocates and never blocks; every buffer it needs is made when a sound loads.
// - Sounds it refuses: more than 8 channels; a rate below 1000 Hz or above 384000 Hz; a sound
//   decoded into memory longer than 10 minutes; a streamed tune longer than an hour, or not at
//   44100 Hz in mono or stereo.
//
// Not thread-safe by itself: a host that mixes on an audio thread locks around every call.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace kit {

class Mixer {
public:
    static constexpr int kRate = 44100;       // output frames per second
    static constexpr int kChannels = 2;       // output is interleaved stereo, signed 16-bit
    static constexpr int kVoicesPerSound = 3;

    Mixer();
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Loads a sound from the bytes of a file (RIFF WAVE or Ogg Vorbis). streamed = false decodes
    // it whole now; streamed = true keeps the bytes and decodes while playing (Ogg only).
    // Returns a sound id >= 1, or -1 when the bytes are not a sound it can read.
    int Load(std::vector<uint8_t> fileBytes, bool streamed);

    // From the start, on a free voice or the oldest one. looped = false plays once.
    void Play(int id, bool looped);
    void Stop(int id);                       // every voice of the sound
    void SetLoopStart(int id, int milliseconds);
    void SetVolume(int id, int volume);      // clamped to 0..255
    bool IsPlaying(int id) const;            // any voice of the sound

    // Adds every playing voice into out (frames × 2 samples), which it first clears.
    void Mix(int16_t* out, int frames);

    // Loudness factor of a volume step on the decibel curve: 0 → 0.0, 255 → 1.0.
    static float Gain(int volume);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kit
