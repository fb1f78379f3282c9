// Small byte helpers the robustness tests share.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

inline std::string Text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// 32-bit little-endian integers, as the settings files hold them.
inline std::vector<uint8_t> Le(std::initializer_list<int32_t> values) {
    std::vector<uint8_t> b;
    for (int32_t v : values)
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return b;
}
