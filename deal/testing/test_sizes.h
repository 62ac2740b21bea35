// For the solvers' unit tests: lists of sizes with known bounds and optima.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

// 50 sizes of a fifth to half of 100,000 whose total leaves 18 discs only 6,579 bytes: the
// combinatorial bounds say 18, the linear relaxation 18.25, and 19 discs are the optimum.
inline std::vector<int64_t> tight_fifty_sizes() {
    return {35228, 42174, 45710, 41345, 31566, 47070, 39112, 35449, 45742, 32738,
            45055, 24461, 39519, 25218, 35069, 20655, 24740, 46492, 49031, 47779,
            43827, 32801, 45734, 20991, 43031, 44384, 37531, 20262, 46905, 23912,
            48304, 30971, 43698, 20892, 49678, 25250, 40242, 21212, 32980, 45236,
            30193, 41917, 41529, 28121, 43131, 31006, 37673, 26271, 20910, 20676};
}

// Triplets of sizes strictly between a quarter and a half of `capacity` that fill a disc each
// exactly (no disc holds four of them, and three fill one only where they add up to it), and
// one size over three quarters of a disc that none of them can join: `triplets` + 1 discs are
// the optimum and the sum bound. With `small_pieces`, a sixteenth of a disc or less is cut off
// the last of every triplet, so that small groups must fill those discs. Shuffled.
inline std::vector<int64_t> augmented_triplets(uint64_t seed, uint32_t triplets, int64_t capacity,
                                               bool small_pieces = false) {
    std::mt19937_64 random(seed);
    const int64_t lo = capacity / 4 + 1, hi = (capacity - 1) / 2;
    std::uniform_int_distribution<int64_t> between(lo, hi);
    std::vector<int64_t> s;
    for (uint32_t made = 0; made < triplets;) {
        const int64_t a = between(random), b = between(random), c = capacity - a - b;
        if (c < lo || c > hi)
            continue;
        s.insert(s.end(), {a, b});
        const int64_t cut = small_pieces ? std::max<int64_t>(1, capacity / 16 - a % 7) : 0;
        s.push_back(c - cut);
        if (cut != 0)
            s.push_back(cut);
        ++made;
    }
    s.push_back(std::uniform_int_distribution<int64_t>(capacity / 4 * 3 + 1, capacity - 1)(random));
    std::shuffle(s.begin(), s.end(), random);
    return s;
}

// `discs` discs of `capacity` cut at random into two pieces (six in ten) or three, each at
// least a twentieth of a disc from the ends, shuffled: many more sets fill a disc by chance
// than those of the packing, which is the optimum.
inline std::vector<int64_t> two_or_three_pieces(uint64_t seed, uint32_t discs, int64_t capacity) {
    std::mt19937_64 random(seed);
    std::vector<int64_t> s;
    for (uint32_t d = 0; d < discs; ++d) {
        std::vector<int64_t> cuts{0, capacity};
        const size_t pieces = std::uniform_int_distribution<int>(0, 9)(random) < 6 ? 2 : 3;
        while (cuts.size() < pieces + 1) {
            const int64_t at = std::uniform_int_distribution<int64_t>(
                capacity / 20, capacity - capacity / 20)(random);
            if (std::find(cuts.begin(), cuts.end(), at) == cuts.end())
                cuts.push_back(at);
        }
        std::sort(cuts.begin(), cuts.end());
        for (size_t k = 1; k < cuts.size(); ++k) s.push_back(cuts[k] - cuts[k - 1]);
    }
    std::shuffle(s.begin(), s.end(), random);
    return s;
}
