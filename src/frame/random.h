// The game's random numbers: an xorshift128 generator seeded from the clock at start-up.
#pragma once
#include <cstdint>

struct Random {
    uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
};

void SeedRandom(Random& r, int32_t clockMs);
// One step of the generator; returns the new s3.
uint32_t StepRandom(Random& r);
// One step, then the new s3 mod n (n > 0).
uint32_t RandomBelow(Random& r, uint32_t n);
