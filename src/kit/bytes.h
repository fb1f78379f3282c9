// Little-endian numbers in byte buffers: the byte order of every file the game and its tools read
// and write (the archive, sound headers, settings, progress and user floors), whatever the machine.
#pragma once
#include <cstdint>

namespace kit {

inline uint16_t ReadLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

inline uint32_t ReadLe32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// The signed fields of the game's own records.
inline int32_t ReadLeInt32(const uint8_t* p) { return static_cast<int32_t>(ReadLe32(p)); }

inline void WriteLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void WriteLeInt32(uint8_t* p, int32_t v) { WriteLe32(p, static_cast<uint32_t>(v)); }

}  // namespace kit
