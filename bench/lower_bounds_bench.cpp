// The lower bounds on group totals of growing lists: videos (a few groups a disc, where the
// bounds beyond the sum bound matter) and photos (hundreds a disc). The sort of the working
// copy is part of every bound but the sum bound.
#include <benchmark/benchmark.h>

#include <vector>

#include "fixtures.h"
#include "solvers/lower_bounds.h"

namespace {

std::vector<int64_t> totals_of(const char* family, uint64_t files) {
    const ko_array<file_group>& groups = bench::group_list_of(family, files);
    std::vector<int64_t> totals;
    for (uint32_t g = 0; g < groups.count(); ++g) totals.push_back(groups[g].total_size);
    return totals;
}

template <uint32_t (*bound)(const int64_t*, uint32_t, int64_t)>
void bound_of(benchmark::State& state, const char* family) {
    const std::vector<int64_t> totals = totals_of(family, uint64_t(state.range(0)));
    uint32_t discs = 0;
    for (auto _ : state) {
        discs = bound(totals.data(), uint32_t(totals.size()), bench::dvd_capacity);
        benchmark::DoNotOptimize(discs);
    }
    state.counters["groups"] = double(totals.size());
    state.counters["bound"] = discs;
    state.SetItemsProcessed(int64_t(state.iterations() * totals.size()));
}

// The best bound without a time limit.
uint32_t best_bound(const int64_t* sizes, uint32_t count, int64_t capacity) {
    return best_lower_bound(sizes, count, capacity);
}

void l1_videos(benchmark::State& state) {
    bound_of<bound_l1>(state, "video");
}
void l2_videos(benchmark::State& state) {
    bound_of<bound_l2>(state, "video");
}
void best_bound_videos(benchmark::State& state) {
    bound_of<best_bound>(state, "video");
}
void best_bound_photos(benchmark::State& state) {
    bound_of<best_bound>(state, "photo");
}

BENCHMARK(l1_videos)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(l2_videos)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(best_bound_videos)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(best_bound_photos)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
