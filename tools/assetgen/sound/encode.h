// File writers: 16-bit PCM RIFF WAVE and Ogg Vorbis (quality-based VBR).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace snd {

// Mono samples in -1..1 at kRate, written as 16-bit PCM. Throws on a write failure.
void WriteWav(const std::string& path, const std::vector<float>& samples);

// Stereo at kRate, encoded with the given quality and stream serial number (a fixed serial keeps
// the file the same from build to build). Throws on a failure.
void WriteOgg(const std::string& path, const std::vector<float>& left, const std::vector<float>& right,
              float quality, int serial, const std::string& title);

}  // namespace snd
