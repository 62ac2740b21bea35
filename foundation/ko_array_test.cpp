/*
 * Checks the pointer-table array and the inline value array: growth, removal, resizing, copying,
 * reordering and the errors raised when storage runs out. The checks rest on an element type that
 * logs its destruction, on the allocation counter behind fail_after, and on a plain vector as the
 * model of a random run. The log and the counter are global, so the fixture clears the one before
 * each test and resets the other after it. Addresses are compared as well as values, because
 * elements of ko_array must stay where they were made.
 */
#include "ko_array.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "ko_alloc.h"
#include "ko_string.h"

namespace {

// An element that logs its destruction, to see which elements go and in what order.
struct tracked {
    // One log serves every tracked object, temporaries included, so a test that appends
    // temporaries clears it just before the step it measures.
    static std::vector<int>& destroyed() {
        static std::vector<int> log;
        return log;
    }
    int id = 0;
    tracked() = default;
    explicit tracked(int id_) : id(id_) {}
    tracked(const tracked&) = default;
    ~tracked() { destroyed().push_back(id); }
};

// Shaped like a disc of the search: a list of group indices and a total.
struct disc_like {
    // Copying a disc_like runs this member's copy constructor, which allocates storage of its own,
    // so two discs never share a list.
    ko_value_array<uint32_t> groups;
    int64_t total = 0;
};

class KoArray : public testing::Test {
  protected:
    void SetUp() override { tracked::destroyed().clear(); }
    // Lifts the injected failure even when an unexpected exception leaves a test between
    // fail_after and reset; the next test would otherwise start without storage.
    void TearDown() override { ko_alloc_testing::reset(); }
};

TEST_F(KoArray, CapacityStartsAtOneAndDoubles) {
    ko_alloc_testing::fail_after(0);
    ko_array<int> a;  // allocates nothing
    ko_value_array<uint32_t> v;
    ko_alloc_testing::reset();
    EXPECT_EQ(a.count(), 0u);
    EXPECT_EQ(a.capacity(), 0u);
    // Entry i is the capacity after i + 1 appends. The fifth append needs 5 slots, so 4 doubles to
    // 8; the ninth needs 9, so 8 doubles to 16.
    const uint32_t expected[] = {1, 2, 4, 4, 8, 8, 8, 8, 16};
    for (uint32_t i = 0; i < 9; ++i) {
        EXPECT_EQ(a.append(static_cast<int>(i)), i + 1);
        EXPECT_EQ(v.append(i), i + 1);
        EXPECT_EQ(a.capacity(), expected[i]) << "after append " << i + 1;
        EXPECT_EQ(v.capacity(), expected[i]) << "after append " << i + 1;
    }
    for (uint32_t i = 0; i < 9; ++i) {
        EXPECT_EQ(a[i], static_cast<int>(i));
        EXPECT_EQ(v[i], i);
    }
}

TEST_F(KoArray, RemoveAtThePositionOrPastTheEnd) {
    ko_array<tracked> a;
    ko_value_array<uint32_t> v;
    for (int i = 0; i < 3; ++i) {
        a.append(tracked(10 + i));
        v.append(10 + i);
    }
    // Each append copied a temporary whose destruction was logged. Dropping those entries leaves
    // only what remove_at destroys.
    tracked::destroyed().clear();
    EXPECT_EQ(a.remove_at(3), 3u);
    EXPECT_EQ(a.remove_at(100), 3u);
    EXPECT_EQ(v.remove_at(3), 3u);
    // The largest index must be refused too: the bound is tested on the index itself, since index
    // + 1 would wrap to 0.
    EXPECT_EQ(v.remove_at(UINT32_MAX), 3u);
    EXPECT_TRUE(tracked::destroyed().empty());

    // Bound to the element before the removal. Closing the gap shifts pointers in the table, so
    // the same object must then be found at index 0.
    tracked& b = a[1];
    EXPECT_EQ(a.remove_at(0), 2u);
    EXPECT_EQ(tracked::destroyed(), std::vector<int>{10});
    EXPECT_EQ(&a[0], &b);  // the element did not move
    EXPECT_EQ(b.id, 11);
    EXPECT_EQ(a[1].id, 12);
    EXPECT_EQ(v.remove_at(0), 2u);
    EXPECT_EQ(v[0], 11u);
    EXPECT_EQ(v[1], 12u);

    // Removing the last element leaves no gap: with 2 used and index 1, the move covers 2 - 1 - 1
    // = 0 pointers.
    EXPECT_EQ(a.remove_at(1), 1u);
    EXPECT_EQ(a[0].id, 11);
    EXPECT_EQ(a.capacity(), 4u);  // removal never shrinks the table
}

TEST_F(KoArray, ElementsKeepTheirAddressesWhileTheTableGrows) {
    ko_array<int> a;
    a.append(7);
    int* first = &a[0];
    // With 101 elements the table goes from 1 slot to 128 in seven doublings; each copies pointers
    // and leaves the integers alone.
    for (int i = 0; i < 100; ++i) a.append(i);
    EXPECT_EQ(&a[0], first);
    EXPECT_EQ(*first, 7);
}

TEST_F(KoArray, ResizeMakesEmptyRecordsAndDestroysFromTheEnd) {
    ko_array<disc_like> discs;
    discs.resize(3);
    ASSERT_EQ(discs.count(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(discs[i].groups.count(), 0u);
        EXPECT_EQ(discs[i].total, 0);
    }
    // Gives the last disc storage of its own, which the shrinking resize can free only by running
    // the element's destructor.
    discs[2].groups.append(5);
    discs.resize(1);
    EXPECT_EQ(discs.count(), 1u);
    // resize(3) on an empty array doubles 1, 2, 4 and does not stop at 3; shrinking keeps that
    // table.
    EXPECT_EQ(discs.capacity(), 4u);

    ko_array<tracked> a;
    // resize builds the elements in place, with no temporaries, so the log holds nothing before
    // the resize to 0.
    a.resize(3);
    for (uint32_t i = 0; i < 3; ++i) a[i].id = static_cast<int>(i);
    a.resize(0);
    EXPECT_EQ(tracked::destroyed(), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(a.capacity(), 4u);
}

TEST_F(KoArray, CopiesAreExactlyTheCountThenDouble) {
    ko_array<int> empty;
    ko_array<int> empty_copy(empty);
    EXPECT_EQ(empty_copy.count(), 0u);

    ko_array<int> a;
    ko_value_array<uint32_t> v;
    for (int i = 0; i < 3; ++i) {
        a.append(i);
        v.append(static_cast<uint32_t>(i));
    }
    ko_array<int> copied(a);
    ko_array<int> assigned;
    assigned.append(99);
    // The old element and its table go first, which sets the capacity back to 0; the copy then
    // allocates exactly 3 slots.
    assigned = a;
    // Only copy construction gives a value array the exact count. Its assignment goes through
    // grown_capacity and would reach 4 here.
    ko_value_array<uint32_t> v_copied(v);
    for (uint32_t c : {copied.capacity(), assigned.capacity(), v_copied.capacity()}) {
        EXPECT_EQ(c, 3u);
    }
    // The copies are full at 3 of 3, so a fourth element doubles the capacity to 6, while the
    // source, at 3 of 4, would still have room.
    copied.append(3);
    assigned.append(3);
    v_copied.append(3);
    EXPECT_EQ(copied.capacity(), 6u);
    EXPECT_EQ(assigned.capacity(), 6u);
    EXPECT_EQ(v_copied.capacity(), 6u);
    EXPECT_EQ(assigned[0], 0);
    EXPECT_EQ(v_copied[2], 2u);
}

// The whole-array writes of a value array: assignment, fill, counting fill and assign replace
// every value, the storage growing only when it must, and an array assigned from itself stays
// as it was.
TEST_F(KoArray, ValueArrayAssignFillAndCopyReplaceTheValues) {
    ko_value_array<uint32_t> v;
    v.fill(7, 5);
    EXPECT_EQ(v.count(), 5u);
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(v[i], 7u);
    // This is 8, the first doubling that holds 5 values. The shorter fill below must reuse that
    // storage.
    const uint32_t grown = v.capacity();
    v.fill(1, 2);
    EXPECT_EQ(v.count(), 2u);
    EXPECT_EQ(v.capacity(), grown);
    const uint32_t values[] = {4, 5, 6};
    v.assign(values, 3);
    EXPECT_EQ(v.count(), 3u);
    EXPECT_EQ(v[2], 6u);
    ko_value_array<uint32_t> other;
    // Starts longer than v, so the assignment has to lower the count from 10 to 3 and not merely
    // overwrite the first values.
    other.fill(9, 10);
    other = v;
    EXPECT_EQ(other.count(), 3u);
    EXPECT_EQ(other[0], 4u);
    other = other;
    EXPECT_EQ(other.count(), 3u);
    EXPECT_EQ(other[1], 5u);
    ko_value_array<uint32_t> empty;
    // The source has a null table and a count of 0; assign skips the byte move for n == 0 and just
    // sets the count.
    other = empty;
    EXPECT_EQ(other.count(), 0u);
    v.fill(3, 0);
    EXPECT_EQ(v.count(), 0u);
    other.fill_counting(4);
    EXPECT_EQ(other.count(), 4u);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(other[i], i);
}

TEST_F(KoArray, CopiesAreDeep) {
    ko_array<ko_string> names;
    names.append(ko_string("a"));
    names.append(ko_string("b"));
    ko_array<ko_string> copied(names);
    ko_array<ko_string> assigned;
    assigned = names;
    copied[0].assign("changed");
    assigned[1].assign("other");
    EXPECT_STREQ(names[0].text(), "a");
    EXPECT_STREQ(names[1].text(), "b");
    // Neither array changed this element, so equal text pointers would mean that the copy shares
    // the string's storage.
    EXPECT_NE(copied[1].text(), names[1].text());

    ko_array<disc_like> discs;
    discs.resize(1);
    discs[0].groups.append(1);
    ko_array<disc_like> discs_copy(discs);
    discs_copy[0].groups.append(2);
    EXPECT_EQ(discs[0].groups.count(), 1u);
}

TEST_F(KoArray, AssignmentReplacesEveryOldElement) {
    ko_array<tracked> target;
    target.append(tracked(1));
    target.append(tracked(2));
    ko_array<tracked> source;
    source.append(tracked(7));
    tracked::destroyed().clear();
    target = source;
    // Copying the source destroys nothing, so the log shows exactly the two old elements, released
    // in index order.
    EXPECT_EQ(tracked::destroyed(), (std::vector<int>{1, 2}));
    ASSERT_EQ(target.count(), 1u);
    EXPECT_EQ(target[0].id, 7);
    EXPECT_NE(&target[0], &source[0]);
}

TEST_F(KoArray, ItemTableReordersElements) {
    ko_array<int> a;
    for (int i : {3, 1, 2}) a.append(i);
    int* one = &a[1];
    // The table holds pointers, so the comparison must look through them; the default order would
    // sort by address.
    std::sort(a.item_table(), a.item_table() + a.count(), [](int* x, int* y) { return *x < *y; });
    EXPECT_EQ(a[0], 1);
    EXPECT_EQ(a[1], 2);
    EXPECT_EQ(a[2], 3);
    EXPECT_EQ(&a[0], one);
}

// The inner scope ends the array's life before the log is read. Destroying the whole array goes
// from the first element up, whereas resize goes from the last down.
TEST_F(KoArray, DestructionGoesInIndexOrder) {
    {
        ko_array<tracked> a;
        for (int i : {5, 6, 7}) a.append(tracked(i));
        tracked::destroyed().clear();
    }
    EXPECT_EQ(tracked::destroyed(), (std::vector<int>{5, 6, 7}));
}

struct failure_case {
    const char* operation;
    long successes;  // allocations that succeed before the failing one
    uint32_t line;
    std::function<void()> run;
};

// Three elements make a copy allocate a separate table; a single element would take the shared
// block instead. Callers build it before any failure is injected.
ko_array<int> three() {
    ko_array<int> a;
    for (int i = 0; i < 3; ++i) a.append(i);
    return a;
}

TEST_F(KoArray, AllocationFailuresRaiseTheLineOfTheirPlace) {
    ko_array<int> source = three();
    ko_value_array<uint32_t> values;
    values.append(1);
    ko_array<int> full;  // capacity 1, full: the next append needs a new table
    full.append(1);
    // The order matters for `full`: the failed element append has already put in a table of 2
    // slots, so a table case run after it would no longer need a table and would fail at the
    // element.
    const failure_case cases[] = {
        {"copy: table", 0, 13, [&] { ko_array<int> c(source); }},
        {"copy: element", 2, 15, [&] { ko_array<int> c(source); }},
        {"append: table", 0, 30, [&] { full.append(2); }},
        {"append: element", 1, 35, [&] { full.append(2); }},
        {"resize: table", 0, 52, [] { ko_array<int>().resize(2); }},
        {"resize: element", 2, 58, [] { ko_array<int>().resize(2); }},
        {"assign: table", 0, 85,
         [&] {
             ko_array<int> c;
             c = source;
         }},
        {"assign: element", 1, 87,
         [&] {
             ko_array<int> c;
             c = source;
         }},
        {"value copy", 0, 104, [&] { ko_value_array<uint32_t> c(values); }},
        {"value append", 0, 115, [&] { values.append(2); }},
    };
    for (const failure_case& c : cases) {
        SCOPED_TRACE(c.operation);
        ko_alloc_testing::fail_after(c.successes);
        try {
            c.run();
            ADD_FAILURE() << "no error raised";
        } catch (const ko_error& e) {
            EXPECT_EQ(e.error_code(), 1);
            EXPECT_STREQ(e.source_file, "ko_array");
            EXPECT_EQ(e.source_line, c.line);
        }
        ko_alloc_testing::reset();
    }
    // Failed appends left their arrays as they were.
    EXPECT_EQ(full.count(), 1u);
    EXPECT_EQ(full[0], 1);
    EXPECT_EQ(values.count(), 1u);
    EXPECT_EQ(values[0], 1u);
}

// When the element's own copy fails, its storage goes back and the count stays.
TEST_F(KoArray, FailedElementCopyLeavesTheCount) {
    ko_array<ko_string> names;
    names.append(ko_string("kept"));
    ko_string extra("extra");
    ko_alloc_testing::fail_after(2);  // table and element block, then the text copy fails
    try {
        names.append(extra);
        ADD_FAILURE() << "no error raised";
    } catch (const ko_error& e) {
        EXPECT_STREQ(e.source_file, "ko_string");
        EXPECT_EQ(e.source_line, 26u);
    }
    ko_alloc_testing::reset();
    ASSERT_EQ(names.count(), 1u);
    EXPECT_STREQ(names[0].text(), "kept");
    // The failed append left its larger table in place with the count still 1, so this append
    // finds a free slot in it.
    EXPECT_EQ(names.append(extra), 2u);
}

// The first element and the first table share one block; growing past it must keep that
// element where it is and release the block only with the array.
TEST_F(KoArray, TheFirstElementStaysThroughGrowthCopiesAndRemoval) {
    ko_array<ko_string> names;
    names.append_new("first");
    ko_string* first = &names[0];
    // The table outgrows its single slot here. release_table frees only tables of another size,
    // because the one-slot table belongs to the pool's block, which still holds the first element.
    for (int i = 0; i < 40; ++i) names.append_new("more");
    EXPECT_EQ(&names[0], first);
    EXPECT_STREQ(first->text(), "first");

    ko_array<ko_string> one;
    one.append_new("only");
    ko_array<ko_string> copied(one);
    ko_array<ko_string> assigned;
    assigned = one;
    one.remove_at(0);
    // The capacity is still 1 after the removal, so no new table is needed. The copies are read
    // afterwards to show that reusing the slot does not reach them.
    one.append_new("again");
    EXPECT_STREQ(copied[0].text(), "only");
    EXPECT_STREQ(assigned[0].text(), "only");
    EXPECT_STREQ(one[0].text(), "again");
    copied.append_new("second");
    EXPECT_STREQ(copied[0].text(), "only");
    EXPECT_STREQ(copied[1].text(), "second");
}

// The shared block of a first element fails as the table does, and leaves the array empty.
TEST_F(KoArray, AFailedFirstBlockRaisesTheTableLine) {
    ko_array<int> one;
    one.append(5);
    // All four need room for exactly one element, so the shared block is the first allocation they
    // make and 0 successes fail it.
    const failure_case cases[] = {
        {"append", 0, 30, [] { ko_array<int>().append(1); }},
        {"resize", 0, 52, [] { ko_array<int>().resize(1); }},
        {"copy", 0, 13, [&] { ko_array<int> c(one); }},
        {"assign", 0, 85,
         [&] {
             ko_array<int> c;
             c = one;
         }},
    };
    for (const failure_case& c : cases) {
        SCOPED_TRACE(c.operation);
        ko_alloc_testing::fail_after(c.successes);
        try {
            c.run();
            ADD_FAILURE() << "no error raised";
        } catch (const ko_error& e) {
            EXPECT_EQ(e.source_line, c.line);
        }
        ko_alloc_testing::reset();
    }
    ko_array<int> empty;
    ko_alloc_testing::fail_after(0);
    // The error is raised before the table pointer or the capacity is set, so the same array must
    // accept an append once storage is back.
    EXPECT_THROW(empty.append(1), ko_error);
    ko_alloc_testing::reset();
    EXPECT_EQ(empty.count(), 0u);
    EXPECT_EQ(empty.append(2), 1u);
    EXPECT_EQ(empty[0], 2);
}

// Random appends, removals, resizes, copies and reorderings against a plain vector: every
// element keeps its value and address while it stays, and every element made is destroyed
// exactly once (the sanitizer build sees any slot used after it went back).
TEST_F(KoArray, MixedOperationsMatchAPlainVector) {
    struct counted {
        static int& alive() {
            static int n = 0;
            return n;
        }
        int id;
        // The value -1 matches what the model is filled with when resize lengthens it.
        counted() : id(-1) { ++alive(); }
        explicit counted(int i) : id(i) { ++alive(); }
        counted(const counted& o) : id(o.id) { ++alive(); }
        ~counted() { --alive(); }
    };
    std::mt19937 random(7);
    {
        ko_array<counted> a;
        std::vector<int> model;
        std::vector<const counted*> addresses;
        for (int step = 0; step < 4000; ++step) {
            // Half the draws append, three in ten remove, one in ten resizes and one in ten
            // reverses. Removal and reversal do nothing on an empty array.
            uint32_t op = random() % 10;
            if (op < 5) {
                a.append_new(step);
                model.push_back(step);
                addresses.push_back(&a[a.count() - 1]);
            } else if (op < 8 && !model.empty()) {
                uint32_t at = random() % model.size();
                a.remove_at(at);
                model.erase(model.begin() + at);
                addresses.erase(addresses.begin() + at);
            } else if (op == 8) {
                // Adding 3 keeps the divisor above zero for an empty model and lets the array grow
                // by up to 2 as well as shrink.
                uint32_t n = random() % (model.size() + 3);
                a.resize(n);
                model.resize(n, -1);
                addresses.resize(n);
                for (uint32_t i = 0; i < n; ++i) addresses[i] = &a[i];
            } else if (!model.empty()) {
                std::reverse(a.item_table(), a.item_table() + a.count());
                std::reverse(model.begin(), model.end());
                // Reversing swaps table entries while the elements stay put, so the expected
                // addresses are reversed along with the values.
                std::reverse(addresses.begin(), addresses.end());
                // This copy ends with the branch, so its elements are gone again before the count
                // of living ones is compared.
                ko_array<counted> copy(a);
                ASSERT_EQ(copy.count(), a.count());
                for (uint32_t i = 0; i < copy.count(); ++i) ASSERT_EQ(copy[i].id, model[i]);
            }
            ASSERT_EQ(a.count(), model.size());
            for (uint32_t i = 0; i < a.count(); ++i) {
                ASSERT_EQ(a[i].id, model[i]) << "step " << step;
                ASSERT_EQ(&a[i], addresses[i]) << "step " << step;
            }
            ASSERT_EQ(counted::alive(), static_cast<int>(model.size()));
        }
    }
    EXPECT_EQ(counted::alive(), 0);
}

}  // namespace
