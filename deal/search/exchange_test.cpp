/*
 * Checks the exchange step of the disc search from the inside out: the combination lists, the
 * choice of one exchange, its application, and then whole improvement runs. Small hand-computed
 * packings go in as group sizes, and results are read back as plain vectors of group indices or
 * positions, so order counts in each comparison. Packing-level tests keep discs, caches and
 * settled levels in one fixture whose lists run in parallel, and a run works on these by
 * reference, so the fixture shows the outcome. Stubs for the time check either let a run finish or
 * stop it at a chosen pair.
 */
#include "search/exchange.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "search/first_fit.h"
#include "testing/test_groups.h"

namespace {

using positions_list = std::vector<uint32_t>;

template <class A>
positions_list values_of(const A& values) {
    positions_list out;
    for (uint32_t i = 0; i < values.count(); ++i) out.push_back(values[i]);
    return out;
}

// A disc holding groups first .. first + count - 1 of `groups`.
disc disc_of(const ko_array<file_group>& groups, uint32_t first, uint32_t count) {
    disc d;
    for (uint32_t g = first; g < first + count; ++g) {
        d.groups.append(g);
        d.total_size += groups[g].total_size;
    }
    return d;
}

// Everything one improvement run needs, over a packing made by first fit or by hand.
struct packing_fixture {
    ko_array<file_group> groups;
    ko_array<disc> discs;
    ko_array<combination_cache> caches;
    ko_array<uint32_t> settled_levels;
    exchange_rules settings;
    std::FILE* console = std::tmpfile();

    ~packing_fixture() { std::fclose(console); }

    // Sets only the capacity among the rules, so a test may choose the limit or ignore size before
    // or after this call. It expects no discs yet, and sizes both parallel lists to the packing,
    // with 0 meaning that no level is settled for a disc.
    void first_fit(const std::vector<int64_t>& sizes, int64_t capacity) {
        groups = groups_of(sizes);
        settings.capacity = capacity;
        place_first_fit(groups, capacity, discs);
        caches.resize(discs.count());
        settled_levels.resize(discs.count());
        for (uint32_t k = 0; k < discs.count(); ++k) settled_levels[k] = 0;
    }

    // The returned run refers to this fixture's lists and settings, so it must not outlive the
    // fixture, and what it changes is read from the fixture afterwards. Both flags start false,
    // which lets a test see that an exchange raised them.
    exchange_run run(bool progress_shown = true) {
        return exchange_run{discs,          caches,  settled_levels, groups, settings,
                            progress_shown, console, false,          false};
    }

    std::vector<positions_list> disc_groups() const {
        std::vector<positions_list> out;
        for (uint32_t d = 0; d < discs.count(); ++d) out.push_back(values_of(discs[d].groups));
        return out;
    }

    std::string printed() {
        std::string text;
        // The stream was last written to, and C requires a repositioning before it may be read;
        // rewinding also starts at the first dot. c is an int below so that EOF stays apart from
        // each character value.
        std::rewind(console);
        for (int c; (c = std::fgetc(console)) != EOF;) text += static_cast<char>(c);
        return text;
    }
};

// Lets a run go on to its natural end. The base class has a protected, non-virtual destructor, so
// these checks live as locals and cannot be deleted through time_check.
class never_times_out : public time_check {
  public:
    bool timed_out() override { return false; }
};

// Times out at the given check (0 = the first one).
class times_out_at : public time_check {
  public:
    explicit times_out_at(int at) : remaining(at) {}
    // Counts down one per poll: with at = 3 the first three calls answer false and the fourth
    // true, so exactly three pairs are passed. Later calls stay true, as the count only falls.
    bool timed_out() override { return remaining-- <= 0; }

  private:
    int remaining;
};

// The positions of combination `index` of `cache`, as apply_exchange rebuilds them.
positions_list positions_at(const combination_cache& cache, uint32_t index) {
    ko_value_array<uint32_t> positions;
    combination_positions(cache, index, positions);
    return values_of(positions);
}

TEST(build_combination_cache, generates_smaller_subsets_first_each_in_lexicographic_order) {
    // Groups of 0 bytes tie throughout, so the cache keeps the order of generation, and the
    // rebuilt positions show it.
    ko_array<file_group> groups = groups_of({0, 0, 0, 0, 0});
    disc d = disc_of(groups, 0, 5);
    struct row {
        uint32_t level, limit;
        std::vector<positions_list> expected;
    } rows[] = {
        {4,
         100,
         {{},
          {0},
          {1},
          {2},
          {3},
          {0, 1},
          {0, 2},
          {0, 3},
          {1, 2},
          {1, 3},
          {2, 3},
          {0, 1, 2},
          {0, 1, 3},
          {0, 2, 3},
          {1, 2, 3},
          {0, 1, 2, 3}}},
        {4, 8, {{}, {0}, {1}, {2}, {3}, {0, 1}, {0, 2}, {0, 3}}},  // cut inside a size
        {5,
         14,
         {{},
          {0},
          {1},
          {2},
          {3},
          {4},
          {0, 1},
          {0, 2},
          {0, 3},
          {0, 4},
          {1, 2},
          {1, 3},
          {1, 4},
          {2, 3}}},
        {2, 100, {{}, {0}, {1}, {0, 1}}},
        {1, 0, {}},
    };
    // Each row's limit counts the empty combination too: level 4 with limit 8 takes 1 empty, 4
    // single groups and then 3 of the 6 pairs.
    for (const row& r : rows) {
        combination_cache cache;
        build_combination_cache(d, cache, r.level, groups, r.limit);
        std::vector<positions_list> got;
        for (uint32_t i = 0; i < cache.combinations.count(); ++i) {
            got.push_back(positions_at(cache, i));
            EXPECT_EQ(cache.combinations[i].size, got.back().size());
        }
        EXPECT_EQ(got, r.expected) << "level " << r.level << " limit " << r.limit;
    }
}

TEST(build_combination_cache, draws_on_the_first_groups_heaviest_first_capped_by_the_limit) {
    // The heavy 100 stands third, so levels 1 and 2 must miss it: a level cuts by position on the
    // disc and not by weight.
    ko_array<file_group> groups = groups_of({5, 7, 100, 9});
    disc d = disc_of(groups, 0, 4);
    struct row {
        uint32_t level, limit;
        std::vector<int64_t> totals;
    } rows[] = {
        {1, 65536, {5, 0}},          // the empty one and the first group only
        {2, 65536, {12, 7, 5, 0}},   // not the heavy third group
        {3, 4, {100, 7, 5, 0}},      // sizes 0 and 1 fill the cap
        {3, 5, {100, 12, 7, 5, 0}},  // then the first pair {0, 1}
        {3, 0, {}},                  // no combination at all
        {3, 1, {0}},                 // only the empty one
        {9, 0xFFFFFFFF, {121, 116, 114, 112, 109, 107, 105, 100, 21, 16, 14, 12, 9, 7, 5, 0}},
    };
    // Limit 5 at level 3 admits {}, {0}, {1}, {2} and {0, 1}, which sort to 100, 12, 7, 5, 0: the
    // limit cuts the generated order, before weights are compared. Level 9 on four groups gives
    // all 2^4 = 16 subsets.
    for (const row& r : rows) {
        combination_cache cache;
        build_combination_cache(d, cache, r.level, groups, r.limit);
        std::vector<int64_t> got;
        for (uint32_t i = 0; i < cache.combinations.count(); ++i) {
            const combination& c = cache.combinations[i];
            got.push_back(c.total_size);
            int64_t sum = 0;
            for (uint32_t p : positions_at(cache, i)) sum += groups[d.groups[p]].total_size;
            EXPECT_EQ(c.total_size, sum);
        }
        EXPECT_EQ(got, r.totals) << "level " << r.level << " limit " << r.limit;
        // The cache records the level asked for, even where the disc has fewer groups: 9 in the
        // last row, not 4.
        EXPECT_EQ(cache.level, r.level);
    }
}

TEST(build_combination_cache, replaces_what_an_earlier_level_built) {
    ko_array<file_group> groups = groups_of({5, 7});
    disc d = disc_of(groups, 0, 2);
    combination_cache cache;
    build_combination_cache(d, cache, 2, groups, 65536);
    build_combination_cache(d, cache, 1, groups, 65536);
    EXPECT_EQ(cache.combinations.count(), 2u);
    EXPECT_EQ(cache.level, 1u);
}

TEST(refresh_combination_cache, rebuilds_only_what_could_differ) {
    // A disc of two groups offers the same subsets at every level from 2 on.
    ko_array<file_group> groups = groups_of({5, 7, 11});
    disc d = disc_of(groups, 0, 2);
    combination_cache cache;
    refresh_combination_cache(d, cache, 2, groups, 65536);
    ASSERT_EQ(cache.combinations.count(), 4u);
    // A sign that the next refresh rebuilt: a build recomputes the total.
    cache.combinations[0].total_size = -1;
    // min(2, 5) equals the earlier min(2, 2), so only the recorded level moves to 5 and the
    // planted -1 survives.
    refresh_combination_cache(d, cache, 5, groups, 65536);
    EXPECT_EQ(cache.level, 5u);
    EXPECT_EQ(cache.combinations[0].total_size, -1) << "same pool: kept";
    refresh_combination_cache(d, cache, 1, groups, 65536);
    EXPECT_EQ(cache.combinations.count(), 2u) << "smaller pool: rebuilt";
    d.groups.append(2);
    d.total_size += 11;
    cache.combinations[0].total_size = -1;
    // Level 0 is below any level a build uses here and so marks the cache as out of date. The pool
    // is min(3, 1) = 1, as in the last build, so the size of the pool alone would not give the
    // change away.
    cache.level = 0;  // what an exchange leaves
    refresh_combination_cache(d, cache, 1, groups, 65536);
    EXPECT_EQ(cache.level, 1u);
    EXPECT_EQ(cache.combinations[0].total_size, 5) << "stale: rebuilt";
    refresh_combination_cache(d, cache, 3, groups, 65536);
    EXPECT_EQ(cache.combinations.count(), 8u);
    EXPECT_EQ(cache.combinations[0].total_size, 23);
}

struct exchange_case {
    const char* name;
    std::vector<int64_t> target, source;  // group sizes of the two discs
    int64_t capacity;
    uint32_t level;
    bool found;
    positions_list outgoing, incoming;  // positions within the target's and the source's groups
    int64_t gain;
};

class find_best_exchange_test : public ::testing::TestWithParam<exchange_case> {};

TEST_P(find_best_exchange_test, walks_both_lists_by_the_rules) {
    const exchange_case& c = GetParam();
    std::vector<int64_t> sizes = c.target;
    // Target groups take the low indices and source groups follow, from nt on, while the expected
    // positions start at 0 on each disc.
    sizes.insert(sizes.end(), c.source.begin(), c.source.end());
    ko_array<file_group> groups = groups_of(sizes);
    uint32_t nt = static_cast<uint32_t>(c.target.size());
    disc target = disc_of(groups, 0, nt);
    disc source = disc_of(groups, nt, static_cast<uint32_t>(c.source.size()));
    combination_cache target_cache, source_cache;
    build_combination_cache(target, target_cache, c.level, groups, 65536);
    build_combination_cache(source, source_cache, c.level, groups, 65536);
    exchange_candidate candidate{};
    bool found =
        find_best_exchange(target, source, target_cache, source_cache, c.capacity, candidate);
    ASSERT_EQ(found, c.found);
    if (!found)
        return;
    EXPECT_EQ(positions_at(target_cache, candidate.outgoing_index), c.outgoing);
    EXPECT_EQ(positions_at(source_cache, candidate.incoming_index), c.incoming);
    EXPECT_EQ(candidate.gain, c.gain);
}

// In swap_one_for_one the lists are 40, 0 against 60, 0: 60 - 40 = 20 fills the target from 80 to
// 100, while 60 - 0 would overfill it. In capacity_bounds_the_gain the source's {0, 1} brings 55
// to a target of 40; against the 10 that is a gain of 45 and a total of 85, against nothing it is
// 95, over the capacity of 90. The trade cases would leave the two totals swapped, such as 30 and
// 50 becoming 50 and 30, and there the sizes of the combinations and the discs' group counts
// decide.
INSTANTIATE_TEST_SUITE_P(
    rules, find_best_exchange_test,
    ::testing::Values(
        exchange_case{"source_heaviest_lighter", {40, 40}, {30, 30}, 100, 1, false, {}, {}, 0},
        exchange_case{"swap_one_for_one", {40, 40}, {60}, 100, 1, true, {0}, {0}, 20},
        exchange_case{
            "only_trades_totals_equal_counts", {30, 30}, {40, 60}, 100, 1, false, {}, {}, 0},
        exchange_case{"largest_gain_wins", {30, 30}, {40}, 100, 1, true, {}, {0}, 40},
        exchange_case{"capacity_bounds_the_gain", {10, 30}, {35, 20}, 90, 2, true, {0}, {0, 1}, 45},
        exchange_case{"heavier_target_gets_nothing", {30, 20}, {25, 15}, 100, 2, false, {}, {}, 0},
        exchange_case{"trade_equal_sizes_source_more_groups",
                      {20, 10},
                      {40, 5, 5},
                      60,
                      1,
                      true,
                      {0},
                      {0},
                      20},
        exchange_case{
            "trade_equal_sizes_source_fewer_groups", {20, 5, 5}, {40, 10}, 60, 1, false, {}, {}, 0},
        exchange_case{"trade_equal_sizes_same_groups", {50}, {60}, 100, 1, false, {}, {}, 0},
        exchange_case{"trade_more_incoming_target_more_groups",
                      {10, 5, 5},
                      {20, 20},
                      100,
                      1,
                      true,
                      {},
                      {0},
                      20},
        // The best gain so far is the largest value: the walk must stop, not step past it.
        exchange_case{"gain_of_the_largest_capacity",
                      {0, 0},
                      {INT64_MAX},
                      INT64_MAX,
                      1,
                      true,
                      {},
                      {0},
                      INT64_MAX},
        exchange_case{"trade_more_incoming_target_fewer_groups",
                      {10, 10},
                      {20, 20},
                      100,
                      1,
                      false,
                      {},
                      {},
                      0}),
    [](const ::testing::TestParamInfo<exchange_case>& info) { return info.param.name; });

TEST(apply_exchange, moves_groups_last_position_first_and_marks_both_discs) {
    packing_fixture f;
    f.groups = groups_of({1, 2, 4, 10, 20, 40});
    f.discs.append(disc_of(f.groups, 0, 3));  // groups 0, 1, 2: total 7
    f.discs.append(disc_of(f.groups, 3, 3));  // groups 3, 4, 5: total 70
    f.caches.resize(2);
    f.settled_levels.resize(2);
    f.settled_levels[0] = 3;
    f.settled_levels[1] = 0;
    // Level 3 covers all three groups of each disc, so all eight subsets are cached and the
    // searches below for {0, 2} and {1, 2} are sure to end.
    build_combination_cache(f.discs[0], f.caches[0], 3, f.groups, 65536);
    build_combination_cache(f.discs[1], f.caches[1], 3, f.groups, 65536);
    // Groups 0 and 2 (5 bytes) leave disc 0; groups 4 and 5 (60 bytes) leave disc 1.
    uint32_t outgoing = 0, incoming = 0;
    while (positions_at(f.caches[0], outgoing) != positions_list{0, 2}) ++outgoing;
    while (positions_at(f.caches[1], incoming) != positions_list{1, 2}) ++incoming;
    exchange_run run = f.run();
    // Taking away the last position first keeps the remaining positions valid. Disc 0 loses group
    // 2 and then 0, which join the end of disc 1 as {3, 4, 5, 2, 0}; disc 1 then loses group 5 and
    // then 4. The totals become 7 + 55 = 62 and 70 - 55 = 15.
    apply_exchange(run, 0, 1, exchange_candidate{outgoing, incoming, 55});
    std::vector<positions_list> expected = {{1, 5, 4}, {3, 2, 0}};
    EXPECT_EQ(f.disc_groups(), expected);
    EXPECT_EQ(f.discs[0].total_size, 62);
    EXPECT_EQ(f.discs[1].total_size, 15);
    EXPECT_TRUE(run.again);
    EXPECT_TRUE(run.changed);
    EXPECT_EQ(f.settled_levels[0], level_changed);
    EXPECT_EQ(f.settled_levels[1], level_changed);
    EXPECT_EQ(f.caches[0].level, 0u);
    EXPECT_EQ(f.caches[1].level, 0u);
    EXPECT_EQ(f.printed(), ".");
}

TEST(compute_auto_ignore_size, is_the_mean_free_space_without_the_emptiest_disc) {
    struct row {
        std::vector<int64_t> free_space;
        int64_t expected;
    } rows[] = {
        {{0, 10, 20, 90}, 10},
        {{90, 0, 20, 10}, 10},  // the emptiest disc may stand anywhere
        {{0, 1, 1, 100}, 0},    // 2 / 3 truncates
        {{50, 50}, 50},         // only one of two equals is left out
        {{40}, 0},              // a single disc forms no pair
        {{}, 0},
    };
    for (const row& r : rows) {
        ko_array<disc> discs;
        for (int64_t free_space : r.free_space) {
            disc d;
            d.groups.append(0);
            d.total_size = 100 - free_space;
            discs.append(d);
        }
        EXPECT_EQ(compute_auto_ignore_size(discs, 100), r.expected)
            << r.free_space.size() << " discs";
    }
    // Three empty discs of 2^62 bytes: the free spaces add up past 2^63 - 1.
    ko_array<disc> huge;
    for (int k = 0; k < 3; ++k) huge.append(disc());
    // 3 * 2^62 exceeds 2^63 - 1, yet leaving one share out gives 2^63 over two discs, exactly
    // 2^62, so the intermediate sum has to cope with more than int64_t holds.
    EXPECT_EQ(compute_auto_ignore_size(huge, int64_t(1) << 62), int64_t(1) << 62);
}

TEST(drop_empty_discs, removes_each_empty_disc_with_its_cache_and_settled_level) {
    packing_fixture f;
    // Empty discs stand first, last and side by side, so a removal that skips the disc sliding
    // into a freed place would leave one behind.
    std::vector<uint32_t> groups_per_disc = {0, 2, 0, 0, 1, 0};
    for (uint32_t k = 0; k < groups_per_disc.size(); ++k) {
        disc d;
        for (uint32_t g = 0; g < groups_per_disc[k]; ++g) d.groups.append(k);
        f.discs.append(d);
    }
    f.caches.resize(6);
    f.settled_levels.resize(6);
    for (uint32_t k = 0; k < 6; ++k) {
        // Distinct numbers tie each cache and settled level to its old disc: discs 1 and 4 survive
        // and must bring 11 and 21, 14 and 24.
        f.caches[k].level = k + 10;
        f.settled_levels[k] = k + 20;
    }
    drop_empty_discs(f.discs, f.caches, f.settled_levels);
    std::vector<positions_list> expected = {{1, 1}, {4}};
    EXPECT_EQ(f.disc_groups(), expected);
    ASSERT_EQ(f.caches.count(), 2u);
    ASSERT_EQ(f.settled_levels.count(), 2u);
    EXPECT_EQ(f.caches[0].level, 11u);
    EXPECT_EQ(f.caches[1].level, 14u);
    EXPECT_EQ(f.settled_levels[0], 21u);
    EXPECT_EQ(f.settled_levels[1], 24u);
}

TEST(improve_by_exchange, worked_example_ends_with_two_full_discs_after_two_exchanges) {
    packing_fixture f;
    // First fit gives totals 80, 60 and 60. Group 0 is swapped for group 4 on disc 0, which goes
    // from 80 to 100 and leaves disc 2 with 40; those 40 then fill disc 1 from 60 to 100. Disc 2
    // ends empty and is dropped with its cache and settled level.
    f.first_fit({40, 40, 30, 30, 60}, 100);
    exchange_run run = f.run();
    never_times_out check;
    EXPECT_TRUE(improve_by_exchange(run, check));
    std::vector<positions_list> expected = {{1, 4}, {2, 3, 0}};
    EXPECT_EQ(f.disc_groups(), expected);
    EXPECT_EQ(f.discs[0].total_size, 100);
    EXPECT_EQ(f.discs[1].total_size, 100);
    EXPECT_EQ(f.printed(), "..");
    EXPECT_EQ(f.caches.count(), 2u);
    EXPECT_EQ(f.settled_levels.count(), 2u);
}

TEST(improve_by_exchange, prints_nothing_when_the_trial_does_not_report) {
    packing_fixture f;
    f.first_fit({40, 40, 30, 30, 60}, 100);
    exchange_run run = f.run(false);
    never_times_out check;
    improve_by_exchange(run, check);
    EXPECT_EQ(f.discs.count(), 2u);
    EXPECT_EQ(f.printed(), "");
}

TEST(improve_by_exchange, combination_limit_decides_whether_anything_moves) {
    struct row {
        uint32_t limit;
        std::vector<positions_list> expected;
    } rows[] = {
        {0, {{0, 1}, {2, 3}, {4}}},  // no combinations
        {1, {{0, 1}, {2, 3}, {4}}},  // only the empty one
        {0xFFFFFFFF, {{1, 4}, {2, 3, 0}}},
    };
    // With just the empty combination on both sides each difference is 0, and an exchange needs a
    // gain above 0; the run still completes and returns true.
    for (const row& r : rows) {
        packing_fixture f;
        f.settings.combination_limit = r.limit;
        f.first_fit({40, 40, 30, 30, 60}, 100);
        exchange_run run = f.run();
        never_times_out check;
        EXPECT_TRUE(improve_by_exchange(run, check));
        EXPECT_EQ(f.disc_groups(), r.expected) << "limit " << r.limit;
    }
}

TEST(improve_by_exchange, leaves_the_ignore_size_fixed_at_zero) {
    struct row {
        int32_t fixed;
        int64_t ignore_size;
    } rows[] = {{0, 0}, {0, 500}, {1, 30}, {1, -5}, {1, 0}};
    // Whatever ignore size a run starts with, computed or fixed, positive or negative, it does not
    // finish before it has gone on with 0 fixed.
    for (const row& r : rows) {
        packing_fixture f;
        f.settings.ignore_size_fixed = r.fixed;
        f.settings.ignore_size = r.ignore_size;
        f.first_fit({40, 40, 30, 30, 60, 25, 70, 5}, 100);
        exchange_run run = f.run(false);
        never_times_out check;
        EXPECT_TRUE(improve_by_exchange(run, check));
        EXPECT_EQ(f.settings.ignore_size_fixed, 1) << r.fixed << " " << r.ignore_size;
        EXPECT_EQ(f.settings.ignore_size, 0) << r.fixed << " " << r.ignore_size;
    }
}

TEST(improve_by_exchange, ignore_size_holds_back_exchanges_that_move_too_little) {
    // Discs 80, 60 and 60: the first pass would swap 20 bytes onto disc 0 with nothing
    // ignored. With 20 bytes ignored disc 0 cannot receive, so disc 1 takes group 0 first.
    packing_fixture f;
    f.settings.ignore_size = 20;
    f.first_fit({40, 40, 30, 30, 60}, 100);
    exchange_run run = f.run();
    // Disc 0 has 100 - 80 = 20 free, no more than the 20 ignored. Disc 1 has 40 free and gains
    // exactly 40 from group 0, above 20, ending at 100. The sixth poll, before (1, 2), stops the
    // run.
    times_out_at check(5);  // the pairs of targets 0 and 1 (ending with (1, 1))
    EXPECT_FALSE(improve_by_exchange(run, check));
    std::vector<positions_list> expected = {{1}, {2, 3, 0}, {4}};
    EXPECT_EQ(f.disc_groups(), expected);
    EXPECT_EQ(f.printed(), ".");
}

TEST(improve_by_exchange, a_time_out_stops_between_pairs_and_keeps_the_packing_whole) {
    struct row {
        int at;
        std::vector<positions_list> expected;
    } rows[] = {
        {0, {{0, 1}, {2, 3}, {4}}},    // before the first pair
        {3, {{1, 4}, {2, 3}, {0}}},    // after (0, 2) made the first exchange
        {6, {{1, 4}, {2, 3, 0}, {}}},  // the empty disc waits for the next pass
    };
    // A disc paired with itself is polled too, so three polls pass (0, 0), (0, 1) and (0, 2), and
    // six reach (1, 2), where group 0 fills disc 1 and leaves disc 2 empty.
    for (const row& r : rows) {
        packing_fixture f;
        f.first_fit({40, 40, 30, 30, 60}, 100);
        exchange_run run = f.run(false);
        times_out_at check(r.at);
        EXPECT_FALSE(improve_by_exchange(run, check));
        EXPECT_EQ(f.disc_groups(), r.expected) << "time-out at check " << r.at;
        int64_t sum = 0;
        for (uint32_t d = 0; d < f.discs.count(); ++d) sum += f.discs[d].total_size;
        EXPECT_EQ(sum, 200);
    }
}

}  // namespace
