// Sounds made in memory for the mixer's tests and benchmark: WAV files written byte by byte and
// Ogg Vorbis files encoded here with libvorbisenc.
#pragma once
#include <cstdint>
#include <vector>

namespace mixer_fixtures {

// A RIFF WAVE file of 16-bit samples (interleaved when stereo).
std::vector<uint8_t> MakeWave(const std::vector<int16_t>& samples, int channels, int rate);

// Frame i holds the value first + i on every channel (the left one negated on the right when
// stereo, so that a swapped or mixed-up channel shows).
std::vector<int16_t> CountingSamples(int frames, int channels, int first = 0);

// A few seconds of music-like signal: two sweeping tones and a little noise, interleaved.
std::vector<float> TuneSamples(int frames, int channels, int rate);

// Encodes interleaved float samples (-1..1) as an Ogg Vorbis file.
std::vector<uint8_t> EncodeOgg(const std::vector<float>& samples, int channels, int rate);

// Decodes a whole Ogg Vorbis file with vorbisfile, frame after frame, as interleaved 16-bit
// samples of the file's own channels.
std::vector<int16_t> DecodeOgg(const std::vector<uint8_t>& file);

}  // namespace mixer_fixtures
