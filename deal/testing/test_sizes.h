// For the solvers' unit tests: lists of sizes with known bounds and optima.
#pragma once

#include <cstdint>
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
