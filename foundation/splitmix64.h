// The pseudo-random generators of seeded searches (splitmix64, and a linear congruential step):
// tiny, fast, and the same sequence from the same seed on every platform, so that seeded jobs
// make the same choices everywhere.
#pragma once

#include <cstdint>

class splitmix64 {
  public:
    explicit splitmix64(uint64_t seed) : state(seed) {}

    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // 0 to n - 1, from the draw's upper 32 bits (no division).
    uint32_t below(uint32_t n) { return static_cast<uint32_t>(((next() >> 32) * n) >> 32); }

  private:
    uint64_t state;
};

// The optimizing mode's shuffles of its own packings (Knuth's 64-bit linear congruential
// step): 0 to n - 1 from the upper 32 bits of each state, as splitmix64's below does.
class lcg64 {
  public:
    explicit lcg64(uint64_t seed) : state(seed) {}

    uint32_t below(uint32_t n) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(((state >> 32) * n) >> 32);
    }

  private:
    uint64_t state;
};
