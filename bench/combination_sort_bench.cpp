// The yardstick of a cache build: sorting as many 64-bit totals as a full cache holds, here the
// totals of the level-20 cache of the photo packing's first disc, with the standard sort.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "fixtures.h"
#include "search/exchange.h"
#include "search/first_fit.h"

namespace {

void sort_cache_totals(benchmark::State& state) {
    const ko_array<file_group>& groups = bench::group_list_of("photo", 5000);
    ko_array<disc> discs;
    place_first_fit(groups, bench::dvd_capacity, discs);
    combination_cache cache;
    build_combination_cache(discs[0], cache, 20, groups, 65536);
    // In the order the combinations are generated, as a build sorts them.
    std::vector<int64_t> generated(cache.combinations.count());
    for (uint32_t i = 0; i < cache.combinations.count(); ++i)
        generated[cache.combinations[i].rank] = cache.combinations[i].total_size;
    std::vector<int64_t> totals;
    for (auto _ : state) {
        state.PauseTiming();
        totals = generated;
        state.ResumeTiming();
        std::sort(totals.begin(), totals.end());
        benchmark::DoNotOptimize(totals.data());
    }
    state.counters["totals"] = double(totals.size());
}
BENCHMARK(sort_cache_totals)->Unit(benchmark::kMicrosecond);

}  // namespace
