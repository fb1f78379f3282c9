// The opacity blend without divisions. v·k / 255 rounded down, for v and k in 0..255, is
// (v·M) >> 16 with M = ceil(k·65536 / 255) when k < 255: M overshoots k·65536 / 255 by less than
// one, so the product overshoots v·k / 255 by less than 255 / 65536, while v·k / 255 lies at least
// 1 / 255 below the next whole number. With one weight for a whole row, that is one 16-bit
// multiply-high per byte, eight bytes at once with SSE2, sixteen with AVX2.
#include "kit/blend.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define HOROTAMU_AVX2_BLEND 1
#endif

namespace kit::detail {

namespace {

bool wideAllowed = true;

// ceil(k·65536 / 255), the multiplier that divides v·k by 255 (k in 0..254).
uint32_t Multiplier(uint32_t k) { return (k * 65536u + 254u) / 255u; }

// x / 255 rounded down, for x in 0..65025.
constexpr uint32_t Div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

#if defined(HOROTAMU_AVX2_BLEND)
// Eight pixels a step on processors with AVX2 (chosen once, at the first blend); returns the
// pixels done. Unpacking and packing stay within each 16-byte half, so the order is kept.
__attribute__((target("avx2"))) int BlendOpaqueAvx2(const uint32_t* from, uint32_t* to, int count, uint32_t ms,
                                                    uint32_t md) {
    const __m256i vs = _mm256_set1_epi16(static_cast<short>(ms)), vd = _mm256_set1_epi16(static_cast<short>(md));
    const __m256i zero = _mm256_setzero_si256();
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(to + i));
        const __m256i lo = _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_unpacklo_epi8(s, zero), vs),
                                            _mm256_mulhi_epu16(_mm256_unpacklo_epi8(d, zero), vd));
        const __m256i hi = _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_unpackhi_epi8(s, zero), vs),
                                            _mm256_mulhi_epu16(_mm256_unpackhi_epi8(d, zero), vd));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), _mm256_packus_epi16(lo, hi));
    }
    return i;
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

}  // namespace

void AllowWideBlend(bool allow) { wideAllowed = allow; }

void BlendOpaqueRow(const uint32_t* from, uint32_t* to, int count, int a) {
    const uint32_t ms = Multiplier(static_cast<uint32_t>(a)), md = Multiplier(255u - static_cast<uint32_t>(a));
    int i = 0;
#if defined(HOROTAMU_AVX2_BLEND)
    if (wideAllowed && HasAvx2()) i = BlendOpaqueAvx2(from, to, count, ms, md);
#endif
#if defined(__SSE2__)
    const __m128i vs = _mm_set1_epi16(static_cast<short>(ms)), vd = _mm_set1_epi16(static_cast<short>(md));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
        const __m128i lo = _mm_add_epi16(_mm_mulhi_epu16(_mm_unpacklo_epi8(s, zero), vs),
                                         _mm_mulhi_epu16(_mm_unpacklo_epi8(d, zero), vd));
        const __m128i hi = _mm_add_epi16(_mm_mulhi_epu16(_mm_unpackhi_epi8(s, zero), vs),
                                         _mm_mulhi_epu16(_mm_unpackhi_epi8(d, zero), vd));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < count; ++i) {
        const uint32_t src = from[i], dst = to[i];
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8)
            out |= ((((src >> shift) & 255) * ms >> 16) + (((dst >> shift) & 255) * md >> 16)) << shift;
        to[i] = out;
    }
}

void BlendRow(const uint32_t* from, uint32_t* to, int count, int opacity) {
    for (int i = 0; i < count; ++i) {
        const uint32_t a = Div255((from[i] >> 24) * static_cast<uint32_t>(opacity));
        if (a == 0) continue;
        const uint32_t keep = 255 - a, src = from[i] | 0xFF000000u, dst = to[i];
        // Two colours a word: each 16-bit half holds one product (at most 65025) apart.
        const auto half = [&](uint32_t s, uint32_t d) {
            const uint32_t x = s * a, y = d * keep;
            const uint32_t qx = ((x + 0x00010001u + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
            const uint32_t qy = ((y + 0x00010001u + ((y >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
            return qx + qy;
        };
        to[i] = half(src & 0x00FF00FFu, dst & 0x00FF00FFu) | half((src >> 8) & 0x00FF00FFu, (dst >> 8) & 0x00FF00FFu) << 8;
    }
}

void CopyCutoutRow(const uint32_t* from, uint32_t* to, int count) {
    int i = 0;
#if defined(__SSE2__)
    // Four pixels at once: where the source's alpha is 0 the pixel under it is kept.
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u)), zero = _mm_setzero_si128();
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
        const __m128i clear = _mm_cmpeq_epi32(_mm_and_si128(s, alpha), zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, s)));
    }
#endif
    for (; i < count; ++i)
        if (from[i] >> 24) to[i] = from[i];
}

}  // namespace kit::detail
