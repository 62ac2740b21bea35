// Reading and grouping the size list, against `wc -l` over the same file as the floor of what
// one pass over the bytes costs (a whole process, so it includes start-up).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "fixtures.h"
#include "model/size_list.h"

namespace {

// One file per group (an empty line after each file): 5000 files make about 10,000 lines.
void read_single_file_groups(benchmark::State& state) {
    const uint64_t files = uint64_t(state.range(0));
    const std::string& path = bench::size_list_file("photo", files);
    for (auto _ : state) {
        auto* groups = new ko_array<file_group>();
        read_size_list(path.c_str(), *groups);
        benchmark::DoNotOptimize(groups->count());
        state.PauseTiming();  // the release is not part of reading
        delete groups;
        state.ResumeTiming();
    }
    state.counters["lines"] = double(bench::size_list_lines("photo", files));
    state.SetItemsProcessed(int64_t(state.iterations() * bench::size_list_lines("photo", files)));
}
BENCHMARK(read_single_file_groups)
    ->Arg(5000)
    ->Arg(50000)
    ->Arg(500000)
    ->Unit(benchmark::kMillisecond);

// Sets of 2 to 12 files: few boundaries, many names per group.
void read_multi_file_groups(benchmark::State& state) {
    const uint64_t files = uint64_t(state.range(0));
    const std::string& path = bench::size_list_file("groups", files);
    for (auto _ : state) {
        auto* groups = new ko_array<file_group>();
        read_size_list(path.c_str(), *groups);
        benchmark::DoNotOptimize(groups->count());
        state.PauseTiming();
        delete groups;
        state.ResumeTiming();
    }
    state.counters["lines"] = double(bench::size_list_lines("groups", files));
    state.SetItemsProcessed(int64_t(state.iterations() * bench::size_list_lines("groups", files)));
}
BENCHMARK(read_multi_file_groups)
    ->Arg(8500)
    ->Arg(85000)
    ->Arg(850000)
    ->Unit(benchmark::kMillisecond);

// `wc -l` over the 1M-line file of read_single_file_groups/500000.
void wc_l_reference(benchmark::State& state) {
    const std::string command =
        "wc -l < '" + bench::size_list_file("photo", 500000) + "' > /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("wc -l failed");
    state.counters["lines"] = double(bench::size_list_lines("photo", 500000));
}
BENCHMARK(wc_l_reference)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
