// The exchange improvement's costs: building one disc's combination cache at each level (2 to
// the power level combinations until the limit cuts in), one pair's walk over two caches of
// growing size, and one whole trial (first fit, then exchanges until no level helps).
#include <benchmark/benchmark.h>

#include "fixtures.h"
#include "platform.h"
#include "search/exchange.h"
#include "search/first_fit.h"

namespace {

constexpr uint32_t default_limit = 65536;
constexpr uint32_t no_limit = 0xFFFFFFFF;  // what -l -1 gives

// A first-fit packing of 5000 photos: each disc holds several hundred groups, more than any
// level draws on.
struct photo_packing {
    const ko_array<file_group>& groups = bench::group_list_of("photo", 5000);
    ko_array<disc> discs;
    photo_packing() { place_first_fit(groups, bench::dvd_capacity, discs); }
};

const photo_packing& photos() {
    static photo_packing p;
    return p;
}

void build_cache(benchmark::State& state, uint32_t limit) {
    const photo_packing& p = photos();
    const uint32_t level = uint32_t(state.range(0));
    combination_cache cache;
    for (auto _ : state) {
        build_combination_cache(p.discs[0], cache, level, p.groups, limit);
        benchmark::DoNotOptimize(cache.combinations.count());
    }
    state.counters["combinations"] = cache.combinations.count();
    state.SetItemsProcessed(int64_t(state.iterations() * cache.combinations.count()));
}

void build_cache_default_limit(benchmark::State& state) {
    build_cache(state, default_limit);
}
BENCHMARK(build_cache_default_limit)->DenseRange(1, 20)->Unit(benchmark::kMicrosecond);

// Past the default cap: what -l -1 costs at the top levels.
void build_cache_no_limit(benchmark::State& state) {
    build_cache(state, no_limit);
}
BENCHMARK(build_cache_no_limit)->DenseRange(17, 20)->Unit(benchmark::kMillisecond);

// One ordered pair's walk; both caches hold 2 to the power level combinations.
void exchange_walk(benchmark::State& state) {
    const photo_packing& p = photos();
    const uint32_t level = uint32_t(state.range(0));
    combination_cache target_cache, source_cache;
    const disc& target = p.discs[1];
    const disc& source = p.discs[0];
    build_combination_cache(target, target_cache, level, p.groups, default_limit);
    build_combination_cache(source, source_cache, level, p.groups, default_limit);
    bool found_any = false;
    for (auto _ : state) {
        exchange_candidate candidate;
        found_any = find_best_exchange(target, source, target_cache, source_cache,
                                       bench::dvd_capacity, candidate);
        benchmark::DoNotOptimize(candidate);
    }
    state.counters["combinations"] = target_cache.combinations.count();
    state.counters["found"] = found_any;
}
BENCHMARK(exchange_walk)->DenseRange(2, 16, 2)->Unit(benchmark::kMicrosecond);

class never_times_out : public time_check {
  public:
    bool timed_out() override { return false; }
};

// What deal's default time limit costs when it is never reached: the clock read before every
// pair, as the search does with a limit set.
class polls_the_clock : public time_check {
  public:
    bool timed_out() override { return platform::clock_ms() - start > 3600000; }

  private:
    int32_t start = platform::clock_ms();
};

// One trial without the console: first fit over the list order, then exchanges until the
// improvement ends by itself.
template <class check_type>
void one_trial(benchmark::State& state, const char* family) {
    const ko_array<file_group>& groups = bench::group_list_of(family, uint64_t(state.range(0)));
    uint32_t disc_count = 0;
    for (auto _ : state) {
        exchange_rules settings;
        ko_array<disc> discs;
        ko_array<combination_cache> caches;
        ko_array<uint32_t> settled;
        place_first_fit(groups, settings.capacity, discs);
        caches.resize(discs.count());
        settled.resize(discs.count());
        for (uint32_t k = 0; k < settled.count(); ++k) settled[k] = 0;
        exchange_run run{discs, caches, settled, groups, settings, false, nullptr, false, false};
        check_type check;
        improve_by_exchange(run, check);
        drop_empty_discs(discs, caches, settled);
        disc_count = discs.count();
    }
    state.counters["groups"] = groups.count();
    state.counters["discs"] = disc_count;
}

// deal -t 0.
void one_trial_videos(benchmark::State& state) {
    one_trial<never_times_out>(state, "video");
}
BENCHMARK(one_trial_videos)->Arg(300)->Arg(1500)->Unit(benchmark::kMillisecond);

// deal with a time limit that is not reached.
void one_trial_videos_timed(benchmark::State& state) {
    one_trial<polls_the_clock>(state, "video");
}
BENCHMARK(one_trial_videos_timed)->Arg(300)->Arg(1500)->Unit(benchmark::kMillisecond);

}  // namespace
