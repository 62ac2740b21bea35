// Checks, on Windows, that the C runtime's own srand/rand give the same draws as the search's
// generator, so that deal's trial orders (and so its packings) match the runtime's sequence.
// Prints the first mismatch and exits 1; exits 0 when every sequence agrees.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "random15.h"

namespace {

bool same_sequence(uint32_t seed, int draws) {
    std::srand(seed);
    random15 generator(seed);
    for (int i = 0; i < draws; ++i) {
        int expected = generator.next();
        int got = std::rand();
        if (got != expected) {
            std::printf("seed 0x%08X draw %d: rand %d, generator %d\n", static_cast<unsigned>(seed),
                        i, got, expected);
            return false;
        }
    }
    return true;
}

// The search's seed, whose first draws are known.
bool known_first_draws() {
    const int expected[] = {13289, 23359, 19469, 24737, 23446};
    std::srand(0x12345678);
    for (int i = 0; i < 5; ++i) {
        int got = std::rand();
        if (got != expected[i]) {
            std::printf("seed 0x12345678 draw %d: rand %d, expected %d\n", i, got, expected[i]);
            return false;
        }
    }
    return true;
}

}  // namespace

int main() {
    if (RAND_MAX != 32767) {
        std::printf("RAND_MAX is %d, not 32767\n", RAND_MAX);
        return 1;
    }
    bool ok = known_first_draws();
    // Enough draws to wrap the 32-bit state many times over; the seeds include both ends.
    for (uint32_t seed : {0x12345678u, 0u, 1u, 0xDEADBEEFu, 0xFFFFFFFFu}) {
        ok = same_sequence(seed, 3000000) && ok;
    }
    std::puts(ok ? "rand matches the search's generator" : "rand differs");
    return ok ? 0 : 1;
}
