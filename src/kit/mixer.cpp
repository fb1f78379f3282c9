// The game's sound mixer: sound loading, voices, streamed music, loop restart and the volume
// curve. See mixer.h for the rules it keeps.
#include "kit/mixer.h"

#include <SDL.h>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "kit/bytes.h"

namespace kit {
namespace {

constexpr int kMixChunk = 1024;            // frames summed per pass inside Mix
constexpr int kStreamBufferFrames = 2048;  // decoded frames kept by each streamed voice
constexpr int kUnity = 1 << 16;            // gain 1.0 in the 16.16 fixed point the mixer uses

// A sound decoded into memory is at most ten minutes long: a small file that claims or decodes
// to hours of audio is refused instead of filling the memory.
constexpr int64_t kMaxDecodedFrames = int64_t{Mixer::kRate} * 600;
// A streamed tune stays compressed, but its length still bounds how far a loop start may seek:
// at most an hour.
constexpr int64_t kMaxStreamedFrames = int64_t{Mixer::kRate} * 3600;
// Source rates the loaders accept; anything outside is a broken header.
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 384000;

// ---------------------------------------------------------------------------------------------
// Reading an Ogg file from bytes in memory.

struct MemoryFile {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
};

size_t MemRead(void* dst, size_t size, size_t count, void* source) {
    auto* f = static_cast<MemoryFile*>(source);
    if (size == 0 || count == 0) return 0;
    const size_t n = std::min(count, (f->size - f->pos) / size);
    std::memcpy(dst, f->data + f->pos, n * size);
    f->pos += n * size;
    return n;
}

int MemSeek(void* source, ogg_int64_t offset, int whence) {
    auto* f = static_cast<MemoryFile*>(source);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) base = ogg_int64_t(f->pos);
    else if (whence == SEEK_END) base = ogg_int64_t(f->size);
    else if (whence != SEEK_SET) return -1;
    if (offset < -base || offset > ogg_int64_t(f->size) - base) return -1;
    f->pos = size_t(base + offset);
    return 0;
}

long MemTell(void* source) { return long(static_cast<MemoryFile*>(source)->pos); }

const ov_callbacks kMemoryCallbacks = {MemRead, MemSeek, nullptr, MemTell};

constexpr int kBigEndian = SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0;

// True when every link of the file has the same layout as the first and that layout is sane.
bool OggLayout(OggVorbis_File& vf, int& channels, int& rate) {
    const vorbis_info* first = ov_info(&vf, 0);
    if (!first || first->channels < 1 || first->channels > 8 || first->rate < kMinRate ||
        first->rate > kMaxRate)
        return false;
    for (long i = 1; i < ov_streams(&vf); ++i) {
        const vorbis_info* info = ov_info(&vf, int(i));
        if (!info || info->channels != first->channels || info->rate != first->rate) return false;
    }
    channels = first->channels;
    rate = int(first->rate);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Conversion of decoded samples to the mixer's format: 44100 Hz, interleaved stereo, int16.

// Converts interleaved samples of any SDL format into out. 16-bit samples that already run at
// the mixer's rate are copied (mono doubled) by hand so that they stay bit-exact; the rest go
// through SDL_AudioCVT, which converts a whole sound in one call. (SDL_AudioStream is no good
// here: its flush leaves the resampler's last stretch, about 1024 frames, behind.)
bool ConvertToMixFormat(SDL_AudioFormat format, int channels, int rate, const uint8_t* data,
                        size_t bytes, std::vector<int16_t>& out) {
    if (channels < 1 || rate < kMinRate || rate > kMaxRate) return false;
    const size_t frameBytes = size_t(SDL_AUDIO_BITSIZE(format) / 8) * size_t(channels);
    if (frameBytes == 0 || bytes % frameBytes != 0 || bytes / frameBytes == 0) return false;
    const size_t frames = bytes / frameBytes;

    if (format == AUDIO_S16SYS && rate == Mixer::kRate && channels <= 2) {
        if (frames > size_t(kMaxDecodedFrames)) return false;
        out.resize(frames * 2);
        const auto* in = reinterpret_cast<const int16_t*>(data);
        if (channels == 2) {
            std::memcpy(out.data(), in, frames * 4);
        } else {
            for (size_t i = 0; i < frames; ++i) out[2 * i] = out[2 * i + 1] = in[i];
        }
        return true;
    }

    // The converted length is about frames * 44100 / rate; refuse before converting when that
    // would pass the limit.
    if (double(frames) * Mixer::kRate / rate > double(kMaxDecodedFrames)) return false;
    SDL_AudioCVT cvt;
    const int built = SDL_BuildAudioCVT(&cvt, format, Uint8(channels), rate, AUDIO_S16SYS, Mixer::kChannels,
                                        Mixer::kRate);
    if (built < 0 || cvt.len_mult < 1 || double(bytes) * cvt.len_mult > double(INT_MAX)) return false;
    std::vector<uint8_t> work(bytes * size_t(cvt.len_mult));
    std::memcpy(work.data(), data, bytes);
    cvt.buf = work.data();
    cvt.len = int(bytes);
    if (built == 1 && SDL_ConvertAudio(&cvt) != 0) return false;
    const int outBytes = built == 1 ? cvt.len_cvt : cvt.len;
    const size_t outFrames = size_t(outBytes) / 4;
    if (outFrames == 0) return false;
    out.resize(outFrames * 2);
    std::memcpy(out.data(), work.data(), outFrames * 4);
    return true;
}

// ---------------------------------------------------------------------------------------------
// RIFF WAVE. The chunk walk refuses a file whose chunks claim more bytes than the file has,
// before SDL decodes what is left.

bool WaveChunksFit(const std::vector<uint8_t>& b) {
    if (b.size() < 12 || b.size() > size_t(INT_MAX)) return false;
    const uint64_t riffEnd = uint64_t{ReadLe32(&b[4])} + 8;
    if (riffEnd > b.size() || riffEnd < 12) return false;
    bool haveFormat = false, haveData = false;
    uint64_t at = 12;
    while (at + 8 <= riffEnd) {
        const uint8_t* chunk = &b[size_t(at)];
        const uint64_t size = ReadLe32(chunk + 4);
        if (at + 8 + size > riffEnd) return false;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || haveData) return false;
            const uint16_t channels = ReadLe16(chunk + 10);
            const uint32_t rate = ReadLe32(chunk + 12);
            const uint16_t blockAlign = ReadLe16(chunk + 20);
            if (channels == 0 || channels > 8 || rate < uint32_t(kMinRate) ||
                rate > uint32_t(kMaxRate) || blockAlign == 0)
                return false;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat || size == 0) return false;
            haveData = true;
        }
        at += 8 + size + (size & 1);  // chunks start on even offsets
    }
    return haveFormat && haveData;
}

bool DecodeWave(const std::vector<uint8_t>& b, std::vector<int16_t>& out, int& rate) {
    if (!WaveChunksFit(b)) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(b.data(), int(b.size()));
    if (!rw) return false;
    SDL_AudioSpec wav{};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(rw, 1, &wav, &samples, &length)) return false;
    rate = wav.freq;
    const bool ok = ConvertToMixFormat(wav.format, wav.channels, wav.freq, samples, length, out);
    SDL_FreeWAV(samples);
    return ok;
}

// ---------------------------------------------------------------------------------------------
// Ogg Vorbis decoded whole.

bool DecodeOgg(const std::vector<uint8_t>& b, std::vector<int16_t>& out, int& rate) {
    MemoryFile file{b.data(), b.size(), 0};
    OggVorbis_File vf;
    if (ov_open_callbacks(&file, &vf, nullptr, 0, kMemoryCallbacks) != 0) return false;
    int channels = 0;
    bool ok = OggLayout(vf, channels, rate);
    std::vector<uint8_t> pcm;
    const size_t frameBytes = size_t(channels) * 2;
    const size_t limit = size_t(double(kMaxDecodedFrames) * rate / Mixer::kRate) * frameBytes;
    int errors = 0;
    while (ok) {
        const size_t used = pcm.size();
        pcm.resize(used + 4096 * frameBytes);
        int section = 0;
        const long got = ov_read(&vf, reinterpret_cast<char*>(pcm.data() + used), int(4096 * frameBytes),
                                 kBigEndian, 2, 1, &section);
        pcm.resize(used + size_t(std::max(got, 0L)));
        if (got == 0) break;
        if (got == OV_HOLE) {
            ok = ++errors < 64;  // a damaged page: skip it, but not forever
        } else if (got < 0) {
            ok = false;
        } else if (pcm.size() > limit) {
            ok = false;
        }
    }
    ov_clear(&vf);
    return ok && ConvertToMixFormat(AUDIO_S16SYS, channels, rate, pcm.data(), pcm.size(), out);
}

bool IsOgg(const std::vector<uint8_t>& b) { return b.size() >= 4 && std::memcmp(b.data(), "OggS", 4) == 0; }
bool IsWave(const std::vector<uint8_t>& b) {
    return b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0 && std::memcmp(&b[8], "WAVE", 4) == 0;
}

// ---------------------------------------------------------------------------------------------
// Voices and sounds.

// One streamed voice's own decoder over the sound's compressed bytes, with the samples it has
// decoded but not yet mixed.
struct StreamDecoder {
    MemoryFile file;
    OggVorbis_File vf;
    bool open = false;
    std::array<int16_t, kStreamBufferFrames * 2> buffer;  // interleaved stereo
    int frames = 0;  // decoded frames in buffer
    int next = 0;    // first frame not yet mixed

    ~StreamDecoder() {
        if (open) ov_clear(&vf);
    }

    // Decodes the next piece into the buffer. Returns the frames decoded, 0 at the end of the
    // sound, or a negative vorbisfile error.
    long Refill(int channels) {
        next = frames = 0;
        int section = 0;
        const int bytes = kStreamBufferFrames * channels * 2;  // mono fills the first half
        const long got = ov_read(&vf, reinterpret_cast<char*>(buffer.data()), bytes, kBigEndian, 2, 1, &section);
        if (got <= 0) return got;
        frames = int(got / (channels * 2));
        if (channels == 1) {
            for (int i = frames - 1; i >= 0; --i) buffer[2 * i] = buffer[2 * i + 1] = buffer[i];
        }
        return frames;
    }

    bool AtEnd() { return ov_pcm_tell(&vf) >= ov_pcm_total(&vf, -1); }
};

struct Voice {
    bool playing = false;
    bool looped = false;
    bool rewind = false;     // streamed: the decoder goes back to the start before mixing
    int64_t position = 0;    // in memory: the next frame to mix
    uint64_t started = 0;    // play order; the smallest is the voice that started longest ago
};

struct Sound {
    bool streamed = false;
    int sourceRate = Mixer::kRate;
    int32_t gain = kUnity;  // of the volume set last, 255 until then
    int64_t loopStart = 0;  // frame a looped voice goes on from: of the mixed samples in memory,
                            // of the Ogg's own samples when streamed
    std::array<Voice, Mixer::kVoicesPerSound> voices;

    // In memory.
    std::vector<int16_t> samples;  // interleaved stereo at the mixer's rate
    int64_t frames = 0;

    // Streamed.
    std::vector<uint8_t> bytes;
    int channels = 2;
    int64_t streamFrames = 0;
    std::array<std::unique_ptr<StreamDecoder>, Mixer::kVoicesPerSound> decoders;
};

// Grows a buffer that libogg or libvorbis allocated with malloc to at least `count` elements.
template <class T, class Count>
bool GrowTo(T*& data, Count& storage, long count) {
    if (storage < 0 || long(storage) >= count) return storage >= 0;
    void* grown = std::realloc(data, size_t(count) * sizeof(T));
    if (!grown) return false;
    data = static_cast<T*>(grown);
    storage = Count(count);
    return true;
}

// vorbisfile grows its buffers when a page, a packet or a block needs more room than any before
// it, which a long tune can do minutes after it starts. Every one of them sits in a field of
// OggVorbis_File's public records and the libraries grow them only when they are too small, so
// a voice's decoder gets the largest size it can need here, while loading, and never in Mix.
bool ReserveDecoderMemory(OggVorbis_File& vf, int channels) {
    constexpr long kLargestPage = 27 + 255 + 255 * 255;
    bool ok = GrowTo(vf.oy.data, vf.oy.storage, kLargestPage + 8192);  // vorbisfile reads 2 KiB at a time
    ok = ok && GrowTo(vf.os.body_data, vf.os.body_storage, 2 * kLargestPage);  // a page and a packet's start
    if (ok && vf.os.lacing_storage < 1024) {
        long lacing = vf.os.lacing_storage;
        ok = GrowTo(vf.os.lacing_vals, lacing, 1024);
        lacing = vf.os.lacing_storage;
        ok = ok && GrowTo(vf.os.granule_vals, lacing, 1024);
        if (ok) vf.os.lacing_storage = 1024;
    }
    // A block's samples and its floor and residue work come from one store; a long block of every
    // channel takes a little more than its samples, so twice them and 16 KiB is ample. The store
    // is only touched between blocks, when no earlier block's overflow is waiting to be merged.
    if (ok && vf.ready_state >= INITSET && vf.vb.reap == nullptr) {
        const long need = 2L * channels * vf.vd.pcm_storage * long(sizeof(float)) + 16384;
        if (vf.vb.localalloc < need) {
            void* grown = std::realloc(vf.vb.localstore, size_t(need));
            if (!grown) return false;
            vf.vb.localstore = grown;
            vf.vb.localalloc = need;
        }
    }
    return ok;
}

// Opens one voice's decoder, reserves its memory and runs it once through the paths Mix will
// take (decoding, the seek of a loop restart, the end).
std::unique_ptr<StreamDecoder> OpenStreamDecoder(const Sound& s) {
    auto d = std::make_unique<StreamDecoder>();
    d->file = MemoryFile{s.bytes.data(), s.bytes.size(), 0};
    if (ov_open_callbacks(&d->file, &d->vf, nullptr, 0, kMemoryCallbacks) != 0) return nullptr;
    d->open = true;

    long decoded = 0;
    for (int i = 0; i < 64 && decoded < kStreamBufferFrames * 4; ++i) {
        const long got = d->Refill(s.channels);
        if (got == 0) break;
        if (got < 0 && got != OV_HOLE) return nullptr;
        if (!ReserveDecoderMemory(d->vf, s.channels)) return nullptr;
        decoded += std::max(got, 0L);
    }
    if (decoded <= 0) return nullptr;
    if (ov_pcm_seek(&d->vf, std::max<int64_t>(0, s.streamFrames - kStreamBufferFrames)) != 0) return nullptr;
    for (int i = 0; i < 64 && d->Refill(s.channels) > 0; ++i) {
        if (!ReserveDecoderMemory(d->vf, s.channels)) return nullptr;
    }
    if (ov_pcm_seek(&d->vf, 0) != 0) return nullptr;
    d->frames = d->next = 0;
    return d;
}

bool OpenStream(Sound& s) {
    MemoryFile file{s.bytes.data(), s.bytes.size(), 0};
    OggVorbis_File vf;
    if (ov_open_callbacks(&file, &vf, nullptr, 0, kMemoryCallbacks) != 0) return false;
    int rate = 0;
    // Music plays at the mixer's rate, in mono or stereo, from a single-link file that can seek;
    // anything else is refused rather than resampled on the fly.
    bool ok = OggLayout(vf, s.channels, rate) && rate == Mixer::kRate && s.channels <= 2 &&
              ov_seekable(&vf) && ov_streams(&vf) == 1;
    s.streamFrames = ok ? ov_pcm_total(&vf, -1) : 0;
    ov_clear(&vf);
    if (!ok || s.streamFrames <= 0 || s.streamFrames > kMaxStreamedFrames) return false;
    s.sourceRate = rate;
    for (auto& d : s.decoders) {
        d = OpenStreamDecoder(s);
        if (!d) return false;
    }
    return true;
}

// Adds frames of stereo samples scaled by gain (16.16, rounded) into acc. The work goes in runs
// of 16 samples of fixed length, which the compiler turns into vector instructions.
void AddScaled(int32_t* acc, const int16_t* src, int frames, int32_t gain) {
    constexpr int kRun = 16;
    const int n = frames * 2;
    int i = 0;
    if (gain == kUnity) {
        for (; i + kRun <= n; i += kRun)
            for (int k = 0; k < kRun; ++k) acc[i + k] += src[i + k];
        for (; i < n; ++i) acc[i] += src[i];
    } else {
        for (; i + kRun <= n; i += kRun)
            for (int k = 0; k < kRun; ++k) acc[i + k] += (int32_t{src[i + k]} * gain + (1 << 15)) >> 16;
        for (; i < n; ++i) acc[i] += (int32_t{src[i]} * gain + (1 << 15)) >> 16;
    }
}

}  // namespace

struct Mixer::Impl {
    std::vector<std::unique_ptr<Sound>> sounds;
    uint64_t playCount = 0;
    std::array<int32_t, kMixChunk * 2> acc{};

    Sound* Find(int id) const {
        if (id < 1 || size_t(id) > sounds.size()) return nullptr;
        return sounds[size_t(id) - 1].get();
    }

    void MixMemoryVoice(Sound& s, Voice& v, int32_t* out, int frames) {
        int done = 0;
        while (done < frames) {
            if (v.position >= s.frames) {
                if (!v.looped) break;
                v.position = s.loopStart;
            }
            const int take = int(std::min<int64_t>(frames - done, s.frames - v.position));
            if (s.gain > 0) AddScaled(out + 2 * done, &s.samples[size_t(v.position) * 2], take, s.gain);
            v.position += take;
            done += take;
        }
        if (v.position >= s.frames && !v.looped) v.playing = false;
    }

    void MixStreamVoice(Sound& s, Voice& v, StreamDecoder& d, int32_t* out, int frames) {
        if (v.rewind) {
            v.rewind = false;
            d.frames = d.next = 0;
            if (ov_pcm_seek(&d.vf, 0) != 0) {
                v.playing = false;
                return;
            }
        }
        int done = 0;
        int stalls = 0;  // refills in a row that gave nothing: a damaged stream must not spin
        while (done < frames) {
            if (d.next == d.frames) {
                const long got = d.Refill(s.channels);
                if (got > 0) {
                    stalls = 0;
                    continue;
                }
                if (++stalls > 8 || (got < 0 && got != OV_HOLE) || (got == 0 && !v.looped)) {
                    v.playing = false;
                    return;
                }
                if (got == 0 && ov_pcm_seek(&d.vf, s.loopStart) != 0) {
                    v.playing = false;
                    return;
                }
                continue;
            }
            const int take = std::min(frames - done, d.frames - d.next);
            if (s.gain > 0) AddScaled(out + 2 * done, &d.buffer[size_t(d.next) * 2], take, s.gain);
            d.next += take;
            done += take;
        }
        // A one-shot that has just mixed its last sample is over now, not at the next Mix.
        if (!v.looped && d.next == d.frames && d.AtEnd()) v.playing = false;
    }
};

Mixer::Mixer() : impl_(std::make_unique<Impl>()) {}
Mixer::~Mixer() = default;

int Mixer::Load(std::vector<uint8_t> fileBytes, bool streamed) {
    auto s = std::make_unique<Sound>();
    bool ok = false;
    if (IsWave(fileBytes)) {
        // A WAV is always decoded whole, whatever was asked: it is small and needs no decoder.
        ok = DecodeWave(fileBytes, s->samples, s->sourceRate);
    } else if (IsOgg(fileBytes) && streamed) {
        s->streamed = true;
        s->bytes = std::move(fileBytes);
        ok = OpenStream(*s);
    } else if (IsOgg(fileBytes)) {
        ok = DecodeOgg(fileBytes, s->samples, s->sourceRate);
    }
    if (!ok) return -1;
    s->frames = int64_t(s->samples.size() / 2);
    impl_->sounds.push_back(std::move(s));
    return int(impl_->sounds.size());
}

void Mixer::Play(int id, bool looped) {
    Sound* s = impl_->Find(id);
    if (!s) return;
    Voice* pick = &s->voices[0];
    for (Voice& v : s->voices) {
        if (!v.playing) {
            pick = &v;
            break;
        }
        if (v.started < pick->started) pick = &v;
    }
    *pick = Voice{};
    pick->playing = true;
    pick->looped = looped;
    pick->rewind = s->streamed;
    pick->started = ++impl_->playCount;
}

void Mixer::Stop(int id) {
    if (Sound* s = impl_->Find(id)) {
        for (Voice& v : s->voices) v.playing = false;
    }
}

void Mixer::SetLoopStart(int id, int milliseconds) {
    Sound* s = impl_->Find(id);
    if (!s) return;
    const int64_t ms = std::max(milliseconds, 0);
    // The loop start is a sample of the sound's own rate. A sound converted at load goes on from
    // the same instant of its converted samples.
    int64_t frame = ms * s->sourceRate / 1000;
    if (!s->streamed && s->sourceRate != kRate) frame = (frame * kRate + s->sourceRate / 2) / s->sourceRate;
    // A loop start at or past the end would leave nothing to loop: such a sound loops whole.
    const int64_t length = s->streamed ? s->streamFrames : s->frames;
    s->loopStart = frame < length ? frame : 0;
}

void Mixer::SetVolume(int id, int volume) {
    if (Sound* s = impl_->Find(id)) {
        volume = std::clamp(volume, 0, 255);
        s->gain = volume == 255 ? kUnity : int32_t(std::lround(Gain(volume) * kUnity));
    }
}

bool Mixer::IsPlaying(int id) const {
    const Sound* s = impl_->Find(id);
    if (!s) return false;
    return std::any_of(s->voices.begin(), s->voices.end(), [](const Voice& v) { return v.playing; });
}

void Mixer::Mix(int16_t* out, int frames) {
    if (!out || frames <= 0) return;
    int32_t* acc = impl_->acc.data();
    for (int done = 0; done < frames;) {
        const int n = std::min(frames - done, kMixChunk);
        std::fill_n(acc, n * 2, 0);
        for (auto& sound : impl_->sounds) {
            Sound& s = *sound;
            for (int i = 0; i < kVoicesPerSound; ++i) {
                Voice& v = s.voices[size_t(i)];
                if (!v.playing) continue;
                if (s.streamed) impl_->MixStreamVoice(s, v, *s.decoders[size_t(i)], acc, n);
                else impl_->MixMemoryVoice(s, v, acc, n);
            }
        }
        int16_t* dst = out + size_t(done) * 2;
        int i = 0;
        for (; i + 16 <= n * 2; i += 16)  // in runs of fixed length, like AddScaled
            for (int k = 0; k < 16; ++k) dst[i + k] = int16_t(std::clamp(acc[i + k], -32768, 32767));
        for (; i < n * 2; ++i) dst[i] = int16_t(std::clamp(acc[i], -32768, 32767));
        done += n;
    }
}

// The volume curve: loudness follows the square of the step, 40·log10(v / 255) dB, so
//   gain(v) = (v / 255)^2   for v in 1..255,
// which is 0 dB at 255, -12 dB at half volume (128, the default level 8) and -96 dB at 1;
// step 0 is silence.
float Mixer::Gain(int volume) {
    if (volume <= 0) return 0.0f;
    if (volume >= 255) return 1.0f;
    const double level = volume / 255.0;
    return float(level * level);
}

}  // namespace kit
