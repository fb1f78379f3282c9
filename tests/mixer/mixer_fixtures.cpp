/*
 * Builds audio inputs for the mixer tests entirely in memory. MakeWave lays out a 16-bit PCM
 * RIFF/WAVE image from interleaved samples. CountingSamples and TuneSamples produce deterministic
 * sample streams. EncodeOgg turns float samples into Ogg Vorbis bytes with libvorbis, and
 * DecodeOgg decodes such bytes back to interleaved 16-bit samples through a Reader cursor over the
 * vector. Setup or read failures in the libraries throw std::runtime_error.
 */
#include "mixer_fixtures.h"

#include <vorbis/vorbisenc.h>
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace mixer_fixtures {
namespace {

void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void PutTag(std::vector<uint8_t>& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(tag[i]));
}

void AppendPage(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

struct Reader {
    const std::vector<uint8_t>* bytes;
    size_t pos;
};

// This is a fread-style callback that returns whole items and never reads past the end. For
// example, a request of 8192 items of size 1 with 100 bytes left copies 100 and returns 100, and
// the next call returns 0.
size_t Read(void* dst, size_t size, size_t count, void* src) {
    auto* r = static_cast<Reader*>(src);
    const size_t n = std::min(count, (r->bytes->size() - r->pos) / size);
    std::memcpy(dst, r->bytes->data() + r->pos, n * size);
    r->pos += n * size;
    return n;
}

}  // namespace

std::vector<uint8_t> MakeWave(const std::vector<int16_t>& samples, int channels, int rate) {
    std::vector<uint8_t> b;
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    PutTag(b, "RIFF");
    // The RIFF size counts everything after this field. "WAVE" (4 bytes), the fmt chunk (24 bytes)
    // and the data chunk header (8 bytes) make 36, and the sample bytes follow.
    Put32(b, 36 + dataBytes);
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, 1);  // integer PCM
    Put16(b, uint16_t(channels));
    Put32(b, uint32_t(rate));
    // Byte rate and block align follow from 16-bit samples. For example, 44100 Hz stereo gives
    // 176400 bytes per second and 4 bytes per frame.
    Put32(b, uint32_t(rate * channels * 2));
    Put16(b, uint16_t(channels * 2));
    Put16(b, 16);
    PutTag(b, "data");
    Put32(b, dataBytes);
    for (int16_t s : samples) Put16(b, uint16_t(s));
    return b;
}

// Mono frame i holds first + i. In stereo, the second channel holds its negation, so the two
// channels can be told apart. Any channels value other than 2 yields mono.
std::vector<int16_t> CountingSamples(int frames, int channels, int first) {
    std::vector<int16_t> s;
    for (int i = 0; i < frames; ++i) {
        s.push_back(int16_t(first + i));
        if (channels == 2) s.push_back(int16_t(-(first + i)));
    }
    return s;
}

// Two sine sweeps plus faint noise: one starts at 220 Hz and rises 110 Hz per second, the other
// starts at 660 Hz and falls 50 Hz per second. Phase is accumulated per sample, so the changing
// frequency stays continuous.
std::vector<float> TuneSamples(int frames, int channels, int rate) {
    std::vector<float> s;
    uint32_t noise = 12345;
    double phaseA = 0, phaseB = 0;
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        phaseA += 2 * M_PI * (220 + 110 * t) / rate;
        phaseB += 2 * M_PI * (660 - 50 * t) / rate;
        // A linear congruential generator with a fixed seed gives the same noise on every call.
        // Its top 24 bits become a value in [-0.025, 0.025).
        noise = noise * 1664525u + 1013904223u;
        const double n = (double(noise >> 8) / double(1 << 24) - 0.5) * 0.05;
        // The peak stays below full scale: 0.4 + 0.2 + 0.025 = 0.625, and the second channel
        // likewise reaches 0.625.
        s.push_back(float(0.4 * std::sin(phaseA) + 0.2 * std::sin(phaseB) + n));
        if (channels == 2) s.push_back(float(0.3 * std::sin(phaseB) - 0.3 * std::sin(phaseA * 0.5) + n));
    }
    return s;
}

std::vector<uint8_t> EncodeOgg(const std::vector<float>& samples, int channels, int rate) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.3f) != 0) throw std::runtime_error("vorbisenc setup");
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 2024);

    std::vector<uint8_t> out;
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&os, &page)) AppendPage(out, page);

    const size_t frames = samples.size() / size_t(channels);
    size_t fed = 0;
    bool ended = false;
    while (!ended) {
        // Input goes to the encoder at most 1024 frames at a time. For example, 2500 frames are
        // fed as 1024, 1024 and 452, and then a zero-length write marks the end of input.
        const size_t n = std::min<size_t>(1024, frames - fed);
        if (n == 0) {
            // A write of 0 frames tells the encoder the input is over, so the blockout loop below
            // drains the final blocks.
            vorbis_analysis_wrote(&vd, 0);
            ended = true;
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, int(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c) buffer[c][i] = samples[(fed + i) * size_t(channels) + size_t(c)];
            vorbis_analysis_wrote(&vd, int(n));
            fed += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page)) AppendPage(out, page);
            }
        }
    }
    while (ogg_stream_flush(&os, &page)) AppendPage(out, page);

    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

std::vector<int16_t> DecodeOgg(const std::vector<uint8_t>& file) {
    Reader reader{&file, 0};
    // With null seek, close and tell callbacks, vorbisfile opens the data as unseekable and
    // decodes it in order from the front.
    const ov_callbacks callbacks = {Read, nullptr, nullptr, nullptr};  // read straight through
    OggVorbis_File vf;
    if (ov_open_callbacks(&reader, &vf, nullptr, 0, callbacks) != 0) throw std::runtime_error("vorbisfile open");
    std::vector<int16_t> out;
    char buffer[8192];
    int section = 0;
    long got;
    // The ov_read arguments ask for little-endian (0), 16-bit (2), signed (1) samples. It returns
    // a byte count, 0 at the end and a negative value on error.
    while ((got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section)) != 0) {
        if (got < 0) throw std::runtime_error("vorbisfile read");
        const auto* s = reinterpret_cast<const int16_t*>(buffer);
        // Dividing by 2 turns bytes into samples, which stay interleaved.
        out.insert(out.end(), s, s + got / 2);
    }
    ov_clear(&vf);
    return out;
}

}  // namespace mixer_fixtures
