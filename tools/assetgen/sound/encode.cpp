/*
 * Writes synthesized audio to disk in two ways: mono 16-bit PCM WAV, built byte by byte in memory
 * and then written in one go, and stereo Ogg Vorbis, streamed through libvorbis and libogg. Files
 * are held by a unique_ptr whose deleter calls fclose, so they close on every exit, thrown errors
 * included. Every failure throws std::runtime_error naming the path, and kRate sets the sample
 * rate of both formats.
 */
#include "encode.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "synth.h"

namespace snd {

namespace {

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

File OpenForWrite(const std::string& path) {
    File f(std::fopen(path.c_str(), "wb"));
    if (!f) throw std::runtime_error("cannot write " + path);
    return f;
}

// Writes the low bytes of v least-significant first, as RIFF needs; Put(out, 0x1234, 2) pushes
// 0x34 then 0x12.
void Put(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

void WriteAll(FILE* f, const void* data, size_t size, const std::string& path) {
    if (size != 0 && std::fwrite(data, 1, size, f) != size) throw std::runtime_error("write failed: " + path);
}

}  // namespace

void WriteWav(const std::string& path, const std::vector<float>& samples) {
    // Two bytes per mono 16-bit sample; the header adds 44 bytes, and the RIFF size field is the
    // file size minus 8, hence 36 + dataBytes.
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    Put(out, 36 + dataBytes, 4);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put(out, 16, 4);
    Put(out, 1, 2);  // PCM
    Put(out, 1, 2);  // mono
    Put(out, kRate, 4);
    // Byte rate is rate × 2 bytes per frame; the next two fields are the block align of 2 and 16
    // bits per sample.
    Put(out, kRate * 2, 4);
    Put(out, 2, 2);
    Put(out, 16, 2);
    PutTag(out, "data");
    Put(out, dataBytes, 4);
    for (float s : samples) {
        // Samples are clamped to [-1, 1] and scaled by 32767, so -1 becomes -32767 and 0.5 rounds
        // to 16384; the int16_t cast keeps the two's-complement bits that Put writes.
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        Put(out, static_cast<uint32_t>(static_cast<int16_t>(v)), 2);
    }
    File f = OpenForWrite(path);
    WriteAll(f.get(), out.data(), out.size(), path);
    // The deleter ignores fclose's result, so flushing here is what surfaces buffered write
    // errors.
    if (std::fflush(f.get()) != 0) throw std::runtime_error("write failed: " + path);
}

void WriteOgg(const std::string& path, const std::vector<float>& left, const std::vector<float>& right,
              float quality, int serial, const std::string& title) {
    // Both channels are copied into the encoder in lockstep, chunk by chunk, so their lengths must
    // match.
    if (left.size() != right.size()) throw std::runtime_error("channel lengths differ: " + path);
    File f = OpenForWrite(path);

    vorbis_info vi;
    vorbis_info_init(&vi);
    // Only vi exists at this point, so it alone is cleared before throwing.
    if (vorbis_encode_init_vbr(&vi, 2, kRate, quality) != 0) {
        vorbis_info_clear(&vi);
        throw std::runtime_error("vorbis encoder refused the settings: " + path);
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", title.c_str());
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);

    bool failed = false;
    // A failed page write is recorded instead of thrown so that the encoder teardown below still
    // runs.
    auto writePage = [&](const ogg_page& og) {
        if (std::fwrite(og.header, 1, og.header_len, f.get()) != static_cast<size_t>(og.header_len) ||
            std::fwrite(og.body, 1, og.body_len, f.get()) != static_cast<size_t>(og.body_len)) {
            failed = true;
        }
    };

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&vd, &vc, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &headerComment);
    ogg_stream_packetin(&os, &headerCode);
    ogg_page og;
    while (ogg_stream_flush(&os, &og) != 0) writePage(og);

    const size_t kChunk = 4096;
    size_t pos = 0;
    bool eos = false;
    while (!eos) {
        const size_t n = std::min(kChunk, left.size() - pos);
        // Once every sample has been fed, writing zero frames tells the encoder the stream has
        // ended; the loop keeps draining until a page flagged end-of-stream has been written.
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            std::copy(left.begin() + pos, left.begin() + pos + n, buffer[0]);
            std::copy(right.begin() + pos, right.begin() + pos + n, buffer[1]);
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            pos += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op) == 1) {
                ogg_stream_packetin(&os, &op);
                // Pages stop being pulled once the end-of-stream page is out, which also ends the
                // outer loop.
                while (!eos && ogg_stream_pageout(&os, &og) != 0) {
                    writePage(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
    }

    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    // Checked only after teardown so the libvorbis and libogg state is released on both paths.
    if (failed || std::fflush(f.get()) != 0) throw std::runtime_error("write failed: " + path);
}

}  // namespace snd
