// First-fit placement of growing group lists: photos (hundreds of groups per disc, so each
// group looks at many discs) and videos (two or three groups per disc).
#include <benchmark/benchmark.h>

#include "fixtures.h"
#include "search/first_fit.h"

namespace {

void first_fit_of(benchmark::State& state, const char* family) {
    const ko_array<file_group>& groups = bench::group_list_of(family, uint64_t(state.range(0)));
    uint32_t disc_count = 0;
    for (auto _ : state) {
        auto* discs = new ko_array<disc>();
        place_first_fit(groups, bench::dvd_capacity, *discs);
        disc_count = discs->count();
        state.PauseTiming();  // the release is not part of the placement
        delete discs;
        state.ResumeTiming();
    }
    state.counters["groups"] = groups.count();
    state.counters["discs"] = disc_count;
    state.SetItemsProcessed(int64_t(state.iterations() * groups.count()));
}

void first_fit_photos(benchmark::State& state) {
    first_fit_of(state, "photo");
}
BENCHMARK(first_fit_photos)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond);

void first_fit_videos(benchmark::State& state) {
    first_fit_of(state, "video");
}
BENCHMARK(first_fit_videos)->Arg(300)->Arg(1500)->Arg(15000)->Unit(benchmark::kMicrosecond);

}  // namespace
