#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bounds.h"
#include "packing_check.h"
#include "size_families.h"

namespace {

using bench::group_list;

// Fewest discs for `weights` by trying every placement; small inputs only.
uint64_t optimal_discs(const std::vector<int64_t>& weights, int64_t capacity) {
    std::vector<int64_t> sorted = weights;
    std::sort(sorted.rbegin(), sorted.rend());
    uint64_t best = sorted.size();
    std::vector<int64_t> loads;
    auto place = [&](auto& self, size_t i) -> void {
        if (loads.size() >= best)
            return;
        if (i == sorted.size()) {
            best = loads.size();
            return;
        }
        for (size_t d = 0; d < loads.size(); ++d)
            if (loads[d] + sorted[i] <= capacity) {
                loads[d] += sorted[i];
                self(self, i + 1);
                loads[d] -= sorted[i];
            }
        loads.push_back(sorted[i]);
        self(self, i + 1);
        loads.pop_back();
    };
    place(place, 0);
    return best;
}

struct bound_case {
    std::vector<int64_t> weights;
    int64_t capacity;
    uint64_t total_bound, l2;
};

TEST(bench_lower_bounds, known_instances) {
    const bound_case cases[] = {
        {{}, 100, 0, 0},
        {{51, 51, 51}, 100, 2, 3},              // no two share a disc
        {{60, 60, 60, 45, 45, 45}, 100, 4, 5},  // the 45s cannot join a 60
        {{50, 50, 50, 50}, 100, 2, 2},          // halves pair up exactly
        {{100, 1}, 100, 2, 2},
        {{0, -5, 30}, 100, 1, 1},  // nothing counts at or below 0
        {{4000000000, 3000000000, 2000000000}, 4706054144, 2, 3},
    };
    for (const bound_case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.weights));
        EXPECT_EQ(bench::lower_bound_total(c.weights, c.capacity), c.total_bound);
        EXPECT_EQ(bench::lower_bound_l2(c.weights, c.capacity), c.l2);
    }
}

TEST(bench_lower_bounds, lie_between_the_plain_bound_and_the_optimum) {
    uint64_t state = 12345;
    auto draw = [&](int64_t lo, int64_t hi) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return lo + int64_t((state >> 33) % uint64_t(hi - lo + 1));
    };
    for (int round = 0; round < 400; ++round) {
        const int64_t capacity = draw(10, 60);
        std::vector<int64_t> weights(size_t(draw(1, 9)));
        for (int64_t& w : weights) w = draw(1, capacity);
        SCOPED_TRACE(::testing::PrintToString(weights) + " capacity " + std::to_string(capacity));
        const uint64_t l2 = bench::lower_bound_l2(weights, capacity);
        EXPECT_GE(l2, bench::lower_bound_total(weights, capacity));
        EXPECT_LE(l2, optimal_discs(weights, capacity));
    }
}

TEST(bench_parse_size_list, reads_groups_as_deal_does) {
    struct row {
        const char* bytes;
        std::vector<std::vector<std::string>> names;
        std::vector<int64_t> totals;
    };
    const row rows[] = {
        {"100\ta.txt\r\n200\tb.txt\r\n\r\n300\tc d.txt\r\n",
         {{"a.txt", "b.txt"}, {"c d.txt"}},
         {300, 300}},
        {"100\ta.txt\n200\tb.txt\n\n300\tc d.txt", {{"a.txt", "b.txt"}, {"c d.txt"}}, {300, 300}},
        {"100\ta.txt\r200\tb.txt\r\r300\tc d.txt\r", {{"a.txt", "b.txt"}, {"c d.txt"}}, {300, 300}},
        {"  100\t my file.txt  \r\n", {{"my file.txt  "}}, {100}},
        {"1\ta\r\n500 \r\n2\tb\r\n500\r\n3\tc\r\n", {{"a"}, {"b"}, {"c"}}, {1, 2, 3}},
        {"\r\n\r\n7\tz\r\n\r\n\r\n", {{"z"}}, {7}},
        {"abc\tx\r\n12kb\ty\r\n", {{"x", "y"}}, {12}},
        {"", {}, {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(::testing::PrintToString(std::string(r.bytes)));
        group_list groups = bench::parse_size_list(r.bytes);
        std::vector<std::vector<std::string>> names;
        for (const auto& g : groups) {
            names.emplace_back();
            for (const auto& f : g) names.back().push_back(f.name);
        }
        EXPECT_EQ(names, r.names);
        EXPECT_EQ(bench::group_totals(groups), r.totals);
    }
}

std::string written(const group_list& groups) {
    char* data = nullptr;
    size_t size = 0;
    std::FILE* f = open_memstream(&data, &size);
    EXPECT_TRUE(bench::write_size_list(f, groups));
    std::fclose(f);
    std::string bytes(data, size);
    std::free(data);
    return bytes;
}

TEST(bench_generate_family, every_family_reads_back_and_stays_in_its_ranges) {
    struct range {
        const char* family;
        int64_t smallest, largest;
    };
    const range ranges[] = {{"photo", 2000000, 12000000},
                            {"music", 3000000, 15000000},
                            {"video", 200000000, 4000000000},
                            {"home", 100, 4000000000},
                            {"groups", 5000000, 4706054144}};
    for (const range& r : ranges) {
        SCOPED_TRACE(r.family);
        group_list groups;
        ASSERT_TRUE(bench::generate_family(r.family, 3000, 7, 4706054144, groups));
        size_t files = 0;
        for (const auto& g : groups) files += g.size();
        EXPECT_EQ(files, 3000u);
        EXPECT_EQ(bench::parse_size_list(written(groups)), groups);
        for (int64_t t : bench::group_totals(groups)) {
            EXPECT_GE(t, r.smallest);
            EXPECT_LE(t, r.largest);
        }
    }
}

TEST(bench_generate_family, groups_family_binds_several_files_per_group) {
    group_list groups;
    ASSERT_TRUE(bench::generate_family("groups", 5000, 3, 4706054144, groups));
    size_t multi =
        std::count_if(groups.begin(), groups.end(), [](const auto& g) { return g.size() > 1; });
    EXPECT_GT(multi, groups.size() / 2);
    // A tight disc makes the sets stop early instead of outgrowing it.
    ASSERT_TRUE(bench::generate_family("groups", 2000, 3, 700000000, groups));
    for (int64_t t : bench::group_totals(groups)) EXPECT_LE(t, 700000000);
}

TEST(bench_generate_family, same_seed_same_list_other_seed_other_list) {
    group_list a, b, c;
    ASSERT_TRUE(bench::generate_family("music", 500, 1, 4706054144, a));
    ASSERT_TRUE(bench::generate_family("music", 500, 1, 4706054144, b));
    ASSERT_TRUE(bench::generate_family("music", 500, 2, 4706054144, c));
    EXPECT_EQ(written(a), written(b));
    EXPECT_NE(written(a), written(c));
    EXPECT_FALSE(bench::generate_family("films", 10, 1, 4706054144, a));
}

TEST(bench_check_assignment, accepts_a_valid_packing_and_names_each_fault) {
    // Groups {a, b} of 60, {c} of 30, {d} of 50 on discs of 100.
    const group_list groups =
        bench::parse_size_list("40\ta\r\n20\tb\r\n\r\n30\tc\r\n\r\n50\td\r\n");
    bench::check_result ok = bench::check_assignment(groups, "a\r\nb\r\nc\r\n\r\nd\r\n\r\n", 100);
    EXPECT_TRUE(ok.valid) << ok.problem;
    EXPECT_EQ(ok.discs, 2u);

    struct fault {
        const char* assignment;
        const char* problem;
    };
    const fault faults[] = {
        {"a\r\nb\r\nc\r\n\r\n", "files missing"},
        {"a\r\nb\r\nc\r\n\r\nd\r\nc\r\n\r\n", "on two discs"},
        {"a\r\nc\r\n\r\nb\r\nd\r\n\r\n", "group split"},
        {"a\r\nb\r\nd\r\n\r\nc\r\n\r\n", "over the capacity"},
        {"a\r\nb\r\nc\r\n\r\nd\r\ne\r\n\r\n", "not in the size list"},
        {"a\r\nb\r\nc\r\n\r\nd\r\n", "no empty line"},
        {"a\r\nb\r\nc\r\n\r\n\r\nd\r\n\r\n", "empty block"},
        {"a\nb\nc\n\nd\n\n", "CR LF"},
    };
    for (const fault& f : faults) {
        SCOPED_TRACE(f.assignment);
        bench::check_result r = bench::check_assignment(groups, f.assignment, 100);
        EXPECT_FALSE(r.valid);
        EXPECT_NE(r.problem.find(f.problem), std::string::npos) << r.problem;
    }
}

}  // namespace
