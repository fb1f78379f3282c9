#include "frame/random.h"

namespace {

// 1812433253 × (x XOR (x >> 30)) in 32-bit arithmetic, where the shift copies the sign bit.
uint32_t Spread(uint32_t x) {
    const uint32_t shifted = static_cast<uint32_t>(static_cast<int32_t>(x) >> 30);
    return 1812433253u * (x ^ shifted);
}

}  // namespace

void SeedRandom(Random& r, int32_t clockMs) {
    r.s0 = Spread(static_cast<uint32_t>(clockMs)) + 1;
    r.s1 = Spread(r.s0) + 2;
    r.s2 = Spread(r.s1) + 3;
    r.s3 = Spread(r.s2) + 4;
}

uint32_t StepRandom(Random& r) {
    const uint32_t t = r.s0 ^ (r.s0 << 11);
    r.s0 = r.s1;
    r.s1 = r.s2;
    r.s2 = r.s3;
    r.s3 = r.s3 ^ (r.s3 >> 19) ^ t ^ (t >> 8);
    return r.s3;
}

uint32_t RandomBelow(Random& r, uint32_t n) { return n == 0 ? 0 : StepRandom(r) % n; }
