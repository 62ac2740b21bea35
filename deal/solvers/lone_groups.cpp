#include "solvers/lone_groups.h"

#include <utility>

#include "ko_wide.h"

void split_lone_groups(const int64_t* sizes, uint32_t count, int64_t capacity, lone_split& out) {
    out.lone.clear();
    out.others.clear();
    out.other_sizes.clear();
    // The two lightest groups: the lightest beside a group is the second of them only for the
    // first of them.
    uint32_t lightest = 0, second = count > 1 ? 1 : 0;
    if (count > 1 && sizes[second] < sizes[lightest])
        std::swap(lightest, second);
    for (uint32_t i = 2; i < count; ++i) {
        if (sizes[i] < sizes[lightest]) {
            second = lightest;
            lightest = i;
        } else if (sizes[i] < sizes[second]) {
            second = i;
        }
    }
    for (uint32_t i = 0; i < count; ++i) {
        const int64_t beside = count < 2 ? 0 : sizes[i == lightest ? second : lightest];
        if (count >= 2 && ko_wide(sizes[i]) + beside > capacity) {
            out.lone.append(i);
        } else {
            out.others.append(i);
            out.other_sizes.append(sizes[i]);
        }
    }
}
