#include "search/trials.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "error_places.h"
#include "ko_alloc.h"
#include "search/first_fit.h"
#include "testing/test_groups.h"
#include "texts.h"

namespace {

ko_array<disc> discs_of(const std::vector<int64_t>& totals) {
    ko_array<disc> discs;
    for (int64_t total : totals) {
        disc d;
        d.groups.append(0);
        d.total_size = total;
        discs.append(d);
    }
    return discs;
}

std::vector<int64_t> sizes_in(const ko_array<file_group>& groups) {
    std::vector<int64_t> out;
    for (uint32_t g = 0; g < groups.count(); ++g) out.push_back(groups[g].total_size);
    return out;
}

// The discs as group sizes, so that the result can be read without the group order.
std::vector<std::vector<int64_t>> disc_sizes(const best_packing& best,
                                             const ko_array<file_group>& groups) {
    std::vector<std::vector<int64_t>> out;
    for (uint32_t d = 0; d < best.best_discs.count(); ++d) {
        std::vector<int64_t> sizes;
        const disc& each = best.best_discs[d];
        for (uint32_t k = 0; k < each.groups.count(); ++k) {
            sizes.push_back(groups[each.groups[k]].total_size);
        }
        out.push_back(sizes);
    }
    return out;
}

// A scripted clock: each reading takes the next value; the last one repeats.
std::vector<int32_t> clock_script;
size_t clock_calls = 0;
int32_t scripted_clock() {
    size_t at = clock_calls < clock_script.size() ? clock_calls : clock_script.size() - 1;
    ++clock_calls;
    return clock_script[at];
}

// Runs the search with the scripted clock and answers what it printed.
// `rules_after` gets the exchanges' rules as the last trial left them.
std::string run_search(ko_array<file_group>& groups, const deal_settings& settings,
                       best_packing& best, std::vector<int32_t> clock_readings,
                       exchange_rules* rules_after = nullptr) {
    clock_script = clock_readings;
    clock_calls = 0;
    std::FILE* console = std::tmpfile();
    exchange_rules rules = exchange_rules_of(settings);
    run_trials_with(groups, settings, settings.time_limit_ms, best,
                    trial_environment{scripted_clock, console}, rules);
    if (rules_after != nullptr)
        *rules_after = rules;
    std::string text;
    std::rewind(console);
    for (int c; (c = std::fgetc(console)) != EOF;) text += static_cast<char>(c);
    std::fclose(console);
    return text;
}

TEST(compute_fill_threshold, truncates_the_share_of_the_capacity) {
    EXPECT_EQ(compute_fill_threshold(4706054144, 99.9), 4701348089);
    EXPECT_EQ(compute_fill_threshold(1000, 100.0), 1000);
    EXPECT_EQ(compute_fill_threshold(1000, 99.95), 999);
    EXPECT_EQ(compute_fill_threshold(1000, -0.15), -1);  // toward zero would be -1.5 -> -1
    EXPECT_EQ(compute_fill_threshold(1000, 1e300), INT64_MAX);
    EXPECT_EQ(compute_fill_threshold(1000, -1e300), INT64_MIN);
}

TEST(score_packing, adds_discs_below_the_threshold_and_always_the_last) {
    struct row {
        std::vector<int64_t> totals;
        int64_t threshold, expected;
    } rows[] = {
        {{}, 90, 0},
        {{100, 95, 92}, 90, 92},  // all full: the last one only
        {{100, 90, 40}, 90, 40},  // a disc at the threshold is full
        {{100, 89, 60, 30}, 90, 179},
        {{50}, 90, 50},
        {{95}, 90, 95},
    };
    for (const row& r : rows) {
        EXPECT_EQ(score_packing(discs_of(r.totals), r.threshold), r.expected)
            << r.totals.size() << " discs, threshold " << r.threshold;
    }
}

TEST(replaces_best, either_fewer_discs_or_a_lower_score_suffices) {
    best_packing best;
    EXPECT_TRUE(replaces_best(best, 0xFFFFFFFE, INT64_MAX));  // the first trial always wins
    EXPECT_TRUE(replaces_best(best, 40, 1000));
    best.best_disc_count = 3;
    best.best_score = 150;
    struct row {
        uint32_t discs;
        int64_t score;
        bool replaces;
    } rows[] = {{4, 10, true}, {3, 150, false}, {2, 500, true}, {3, 149, true}, {4, 150, false}};
    for (const row& r : rows) {
        EXPECT_EQ(replaces_best(best, r.discs, r.score), r.replaces)
            << r.discs << " discs, score " << r.score;
    }
}

TEST(shuffle_elements, swaps_each_element_with_itself_or_a_later_one_per_draw) {
    random15 generator(0x12345678);  // draws 13289, 23359, 19469, 24737, 23446, ...
    int32_t one[1] = {7};
    shuffle_elements(one, 1, sizeof(int32_t), generator);
    EXPECT_EQ(one[0], 7);
    // 23359 >= 16384: the pair swaps; 19469 too; 24737 too; 23446 too.
    char pair[2][3] = {{'a', 'b', 'c'}, {'x', 'y', 'z'}};
    shuffle_elements(pair, 2, 3, generator);
    EXPECT_EQ(std::memcmp(pair[0], "xyz", 3), 0);
    EXPECT_EQ(std::memcmp(pair[1], "abc", 3), 0);
    // The second element drew too: the next call starts from 24737.
    generator.seed(0x12345678);
    int32_t two[2] = {1, 2};
    shuffle_elements(two, 2, sizeof(int32_t), generator);  // 13289 < 16384: kept
    EXPECT_EQ(two[0], 1);
    EXPECT_EQ(two[1], 2);
}

TEST(shuffle_elements, follows_the_draws_over_longer_arrays) {
    random15 generator(0x12345678);
    random15 draws(0x12345678);
    int32_t values[6] = {0, 1, 2, 3, 4, 5};
    int32_t expected[6] = {0, 1, 2, 3, 4, 5};
    for (uint32_t i = 0; i < 6; ++i) {
        uint32_t k = (static_cast<uint32_t>(draws.next()) * (6 - i)) >> 15;
        std::swap(expected[i], expected[i + k]);
    }
    shuffle_elements(values, 6, sizeof(int32_t), generator);
    EXPECT_EQ(std::vector<int32_t>(values, values + 6),
              std::vector<int32_t>(expected, expected + 6));
    EXPECT_NE(std::vector<int32_t>(values, values + 6), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
}

TEST(shuffle_elements, reports_a_buffer_it_cannot_have) {
    random15 generator(1);
    int32_t values[2] = {1, 2};
    ko_alloc_testing::fail_after(0);
    try {
        shuffle_elements(values, 2, sizeof(int32_t), generator);
        ko_alloc_testing::reset();
        FAIL() << "no error raised";
    } catch (const ko_error& e) {
        ko_alloc_testing::reset();
        EXPECT_STREQ(e.message, texts::no_storage_shuffle.sjis);
        EXPECT_STREQ(e.source_file, place::deal::source);
        EXPECT_EQ(e.source_line, place::deal::shuffle_buffer);
    }
}

TEST(run_trials, one_trial_packs_the_size_list_order_and_prints_its_exchanges) {
    ko_array<file_group> groups = groups_of({40, 40, 30, 30, 60});
    deal_settings settings;
    settings.capacity = 100;
    settings.time_limit_ms = 0;
    best_packing best;
    std::string printed = run_search(groups, settings, best, {0, 0, 1234});
    EXPECT_EQ(printed, "..\n1.234 sec\n");
    ASSERT_EQ(best.best_discs.count(), 2u);
    EXPECT_EQ(best.best_disc_count, 2u);
    EXPECT_EQ(best.best_score, 100);
    // The two discs are equally full, so either may come first.
    std::vector<std::vector<int64_t>> got = disc_sizes(best, groups);
    std::vector<std::vector<int64_t>> a = {{40, 60}, {30, 30, 40}}, b = {a[1], a[0]};
    EXPECT_TRUE(got == a || got == b);
    // The result refers to the order of its own trial, not to the order after the last shuffle.
    EXPECT_EQ(sizes_in(groups), (std::vector<int64_t>{40, 40, 30, 30, 60}));
}

TEST(run_trials, no_trial_leaves_an_empty_packing) {
    ko_array<file_group> groups = groups_of({40, 40, 30});
    deal_settings settings;
    settings.capacity = 100;
    settings.trial_count = 0;  // -tc -1
    best_packing best;
    EXPECT_EQ(run_search(groups, settings, best, {5000}), "0.000 sec\n");
    EXPECT_EQ(best.best_discs.count(), 0u);
    EXPECT_EQ(groups.count(), 0u);
    EXPECT_EQ(best.best_disc_count, 0xFFFFFFFFu);
}

TEST(run_trials, the_first_trial_fixes_the_ignore_size_at_zero_for_the_rest) {
    ko_array<file_group> groups = groups_of({40, 40, 30, 30, 60, 25, 70, 5, 45});
    deal_settings settings;
    settings.capacity = 100;
    settings.ignore_size_fixed = 0;
    settings.ignore_size = 77;
    best_packing best;
    exchange_rules rules;
    run_search(groups, settings, best, {0}, &rules);
    EXPECT_EQ(rules.ignore_size_fixed, 1);
    EXPECT_EQ(rules.ignore_size, 0);
    // The settings stay as they were read.
    EXPECT_EQ(settings.ignore_size_fixed, 0);
    EXPECT_EQ(settings.ignore_size, 77);
}

TEST(run_trials, a_time_out_finishes_its_trial_and_starts_no_other) {
    ko_array<file_group> groups = groups_of({40, 40, 30, 30, 60});
    deal_settings settings;
    settings.capacity = 100;
    settings.trial_count = 5;
    settings.time_limit_ms = 1000;
    best_packing best;
    // Readings: search start, the first trial's second, then the first pair's time check.
    std::string printed = run_search(groups, settings, best, {0, 600, 1001, 1500});
    EXPECT_EQ(printed, "\n1.500 sec\n");
    EXPECT_EQ(clock_calls, 4u);
    // The trial that ran out of time is still kept: its first-fit packing, sorted (the two
    // discs of 60 in either order).
    std::vector<std::vector<int64_t>> got = disc_sizes(best, groups);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], (std::vector<int64_t>{40, 40}));
    EXPECT_TRUE(got[1] == std::vector<int64_t>{60} || got[2] == std::vector<int64_t>{60});
    EXPECT_EQ(best.best_score, 200);
}

TEST(run_trials, a_time_limit_is_not_reached_at_its_exact_value) {
    ko_array<file_group> groups = groups_of({40, 40, 30, 30, 60});
    deal_settings settings;
    settings.capacity = 100;
    settings.time_limit_ms = 1000;
    best_packing best;
    EXPECT_EQ(run_search(groups, settings, best, {0, 0, 1000}), "..\n1.000 sec\n");
    EXPECT_EQ(best.best_discs.count(), 2u);
}

TEST(run_trials, reports_at_most_one_trial_per_clock_second) {
    ko_array<file_group> groups = groups_of({40, 40, 30, 30, 60});
    deal_settings settings;
    settings.capacity = 100;
    settings.trial_count = 4;
    settings.time_limit_ms = 0;  // no clock readings inside the trials
    best_packing best;
    // Trial starts at 0.1 s, 0.9 s, 1.0 s and 1.999 s: trials 0 and 2 report.
    std::string printed = run_search(groups, settings, best, {0, 100, 900, 1000, 1999, 2500});
    ASSERT_GE(printed.size(), 4u);
    EXPECT_EQ(printed.substr(0, 3), "..\n");
    size_t second_line = printed.find('\n', 3);
    ASSERT_NE(second_line, std::string::npos);
    std::string marks = printed.substr(3, second_line - 3);
    EXPECT_EQ(marks[0], '2');
    EXPECT_EQ(marks.find_first_not_of('.', 1), std::string::npos) << marks;
    EXPECT_EQ(printed.substr(second_line + 1), "2.500 sec\n");
}

// Every group on exactly one disc, no disc over the capacity or empty, heaviest first.
void expect_valid_packing(const best_packing& best, const ko_array<file_group>& groups,
                          int64_t capacity) {
    std::vector<int> seen(groups.count(), 0);
    for (uint32_t d = 0; d < best.best_discs.count(); ++d) {
        const disc& each = best.best_discs[d];
        ASSERT_GT(each.groups.count(), 0u) << "disc " << d;
        int64_t sum = 0;
        for (uint32_t k = 0; k < each.groups.count(); ++k) {
            ASSERT_LT(each.groups[k], groups.count());
            ++seen[each.groups[k]];
            sum += groups[each.groups[k]].total_size;
        }
        EXPECT_EQ(each.total_size, sum) << "disc " << d;
        EXPECT_LE(each.total_size, capacity) << "disc " << d;
        if (d > 0) {
            EXPECT_GE(best.best_discs[d - 1].total_size, each.total_size);
        }
    }
    for (uint32_t g = 0; g < groups.count(); ++g) EXPECT_EQ(seen[g], 1) << "group " << g;
}

std::vector<std::vector<uint32_t>> disc_indices(const best_packing& best) {
    std::vector<std::vector<uint32_t>> out;
    for (uint32_t d = 0; d < best.best_discs.count(); ++d) {
        out.emplace_back();
        for (uint32_t k = 0; k < best.best_discs[d].groups.count(); ++k) {
            out.back().push_back(best.best_discs[d].groups[k]);
        }
    }
    return out;
}

TEST(run_trials, random_inputs_give_valid_packings_and_the_same_result_twice) {
    std::mt19937 random(20240611);
    for (int round = 0; round < 60; ++round) {
        int64_t capacity = std::uniform_int_distribution<int64_t>(50, 5000)(random);
        size_t count = std::uniform_int_distribution<size_t>(0, 60)(random);
        std::vector<int64_t> sizes;
        for (size_t i = 0; i < count; ++i) {
            int64_t top = (round % 3 == 0) ? capacity : capacity / 4 + 1;
            sizes.push_back(std::uniform_int_distribution<int64_t>(0, top)(random));
        }
        deal_settings settings;
        settings.capacity = capacity;
        settings.time_limit_ms = 0;
        settings.trial_count = 1 + round % 4;
        settings.combination_limit = (round % 5 == 0) ? 7 : 65536;
        settings.ignore_size_fixed = round % 2;
        settings.ignore_size = (round % 2) ? (round % 7) * 3 : 0;
        settings.fill_target = 95 + round % 6;

        ko_array<file_group> first_groups = groups_of(sizes), second_groups = groups_of(sizes);
        deal_settings first_settings = settings, second_settings = settings;
        best_packing first, second;
        run_search(first_groups, first_settings, first, {0});
        run_search(second_groups, second_settings, second, {0});

        SCOPED_TRACE("round " + std::to_string(round));
        expect_valid_packing(first, first_groups, capacity);
        ko_array<file_group> original = groups_of(sizes);
        ko_array<disc> first_fit;
        place_first_fit(original, capacity, first_fit);
        EXPECT_LE(first.best_discs.count(), first_fit.count());
        EXPECT_EQ(sizes_in(first_groups), sizes_in(second_groups));
        EXPECT_EQ(disc_indices(first), disc_indices(second));
    }
}

}  // namespace
