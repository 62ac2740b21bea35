#include "piece_plan.h"

#include <gtest/gtest.h>

namespace {

TEST(PieceName, NumbersSortAndNameTheCount) {
    struct row {
        uint32_t index, count;
        const char* expected;
    };
    for (const row& r : std::initializer_list<row>{{0, 2, "v.mkv.part01of02"},
                                                   {8, 10, "v.mkv.part09of10"},
                                                   {0, 100, "v.mkv.part001of100"},
                                                   {1233, 9999, "v.mkv.part1234of9999"}})
        EXPECT_EQ(piece_name("v.mkv", r.index, r.count), r.expected);
    // Within one count every name has the same width, so that they sort in their order.
    EXPECT_LT(piece_name("a", 8, 12), piece_name("a", 9, 12));
}

// Every plan covers the file exactly, each piece but the last a whole number of sectors that a
// disc takes with its records' room, the last leaving the join files theirs.
TEST(PlanPieces, PiecesCoverTheFileAndFitTheDisc) {
    const int64_t dvd = 4706054144;
    const int64_t cd = 736014336;
    struct row {
        int64_t size, capacity;
        uint32_t count;  // 0: left whole
    };
    for (const row& r : std::initializer_list<row>{
             {dvd - piece_record_room, dvd, 0},       // the largest file left whole
             {dvd - piece_record_room + 1, dvd, 2},   // one byte more is cut
             {6540000000, dvd, 2},                    // the library's largest video
             {2 * largest_piece(dvd), dvd, 3},        // whole pieces leave the last no room
             {2 * largest_piece(dvd) - 100, dvd, 3},  // nor here
             {4290000000, cd, 6},
             {10 * 1024 * 1024, 1024 * 1024, 11},
         }) {
        SCOPED_TRACE(std::to_string(r.size) + " on " + std::to_string(r.capacity));
        piece_plan plan;
        ASSERT_TRUE(plan_pieces(r.size, r.capacity, plan));
        EXPECT_EQ(plan.count, r.count);
        if (plan.count == 0)
            continue;
        EXPECT_EQ(plan.piece_size % sector_bytes, 0);
        EXPECT_LE(plan.piece_size, largest_piece(r.capacity));
        EXPECT_LE(plan.piece_size + piece_record_room, r.capacity);
        EXPECT_GE(plan.last_size, 0);
        EXPECT_LE(plan.last_size + join_room + piece_record_room, r.capacity);
        EXPECT_EQ(piece_start(plan, plan.count - 1) + piece_bytes(plan, plan.count - 1), r.size);
    }
}

TEST(PlanPieces, RefusesDiscsTooSmallAndTooManyPieces) {
    piece_plan plan;
    EXPECT_FALSE(plan_pieces(1 << 20, piece_record_room + join_room, plan));
    EXPECT_FALSE(plan_pieces(int64_t(1) << 40, 1 << 20, plan));  // a TiB on 1 MiB discs
}

}  // namespace
