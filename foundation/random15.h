// The search's pseudo-random generator: 15-bit draws from a 32-bit linear congruential state,
// the same sequence as the rand of the C runtime on the system's Windows platform, so that a
// seed gives the same trial orders on every platform.
#pragma once

#include <cstdint>

class random15 {
  public:
    explicit random15(uint32_t seed_value = 1) : state(seed_value) {}

    void seed(uint32_t seed_value) { state = seed_value; }

    // The next draw, 0 to 32767.
    int32_t next() {
        state = state * 214013u + 2531011u;
        return static_cast<int32_t>((state >> 16) & 0x7FFF);
    }

  private:
    uint32_t state;
};
