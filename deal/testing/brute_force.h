// For the packer's unit tests: the fewest discs of a short list, by exhaustive search.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "ko_wide.h"

// The fewest discs by exhaustive search: each item, largest first, onto every open disc with
// room or onto one new disc; discs of equal load are tried once. Loads are kept in 128 bits,
// as negative sizes can take them below the 64-bit range.
class brute_force {
  public:
    using sizes = std::vector<int64_t>;
    brute_force(sizes items, int64_t capacity) : items(std::move(items)), capacity(capacity) {
        std::sort(this->items.begin(), this->items.end(), std::greater<int64_t>());
        best = uint32_t(this->items.size());
    }
    uint32_t optimum() {
        if (items.empty())
            return 0;
        place(0);
        return best;
    }

  private:
    void place(size_t i) {
        if (loads.size() >= best)
            return;
        if (i == items.size()) {
            best = uint32_t(loads.size());
            return;
        }
        for (size_t d = 0; d < loads.size(); ++d) {
            if (loads[d] + items[i] > capacity ||
                std::find(loads.begin(), loads.begin() + d, loads[d]) != loads.begin() + d)
                continue;
            loads[d] += items[i];
            place(i + 1);
            loads[d] -= items[i];
        }
        loads.push_back(items[i]);
        place(i + 1);
        loads.pop_back();
    }

    sizes items;
    int64_t capacity;
    typedef ko_wide load;
    std::vector<load> loads;
    uint32_t best;
};
