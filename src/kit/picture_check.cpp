// The chunk walk a PNG passes before the decoder sees it. The decoder takes a chunk's length on
// trust and, handed a length past the file's end, goes on inflating bytes that are not there: a
// 130-byte picture whose image data claims two gigabytes kept the loading pass busy for minutes.
// Walking the chunks first makes every read the decoder does land inside the file.
#include <cstring>
#include <string>

#include "kit/state.h"

namespace kit::detail {

namespace {

uint32_t Be32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

bool IsLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::string PngChunkProblem(const uint8_t* bytes, size_t size) {
    constexpr size_t kSignature = 8;
    constexpr uint32_t kLargestLength = 0x7FFFFFFFu;   // a PNG chunk length has 31 bits
    bool palette = false, imageData = false, imageDataEnded = false;
    uint64_t imageBytes = 0;
    size_t at = kSignature;
    for (int index = 0;; ++index) {
        const std::string where = "byte " + std::to_string(at);
        if (size - at < 12) return "cut short: no end chunk (IEND) before the file ends at byte " + std::to_string(size);
        const uint32_t length = Be32(bytes + at);
        const uint8_t* tag = bytes + at + 4;
        if (!IsLetter(tag[0]) || !IsLetter(tag[1]) || !IsLetter(tag[2]) || !IsLetter(tag[3]))
            return "damaged: no chunk name at " + where;
        const std::string name(reinterpret_cast<const char*>(tag), 4);
        if (length > kLargestLength || length > size - at - 12)
            return "damaged: chunk " + name + " at " + where + " claims " + std::to_string(length) +
                   " bytes, but the file ends " + std::to_string(size - at - 8) + " bytes later";
        const bool critical = tag[0] >= 'A' && tag[0] <= 'Z';
        if (index == 0 && name != "IHDR") return "damaged: the first chunk is " + name + ", not IHDR";
        if (name == "IHDR") {
            if (index != 0) return "damaged: a second header chunk (IHDR) at " + where;
        } else if (name == "PLTE") {
            if (palette || imageData) return "damaged: a palette chunk (PLTE) out of place at " + where;
            palette = true;
        } else if (name == "IDAT") {
            if (imageDataEnded) return "damaged: image data (IDAT) split by another chunk at " + where;
            imageData = true;
            imageBytes += length;
            if (imageBytes > static_cast<uint64_t>(kMaxPictureFileBytes))
                return "its image data is more than a picture of the game can have (" +
                       std::to_string(kMaxPictureFileBytes) + " bytes)";
        } else if (name == "IEND") {
            if (!imageData) return "damaged: no image data (IDAT) before the end chunk at " + where;
            return {};   // what follows the end chunk is never read
        } else if (critical) {
            return "damaged: unknown critical chunk " + name + " at " + where;
        }
        if (imageData && name != "IDAT") imageDataEnded = true;
        at += 12 + length;
    }
}

}  // namespace kit::detail
