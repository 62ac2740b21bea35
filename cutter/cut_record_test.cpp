/*
 * Writes records with cut_record_text and reads them with parse_cut_record, once expecting the
 * fields back and once with lines each broken in its own way. It works on strings alone and
 * touches no file.
 */
#include "cut_record.h"

#include <gtest/gtest.h>

namespace {

cut_file sample(cut_state state, const std::string& path) {
    cut_file f;
    f.state = state;
    f.path = path;
    f.size = 10000000;
    // 2 * 3334144 + 3331712 = 10000000, the sum parse_line insists on; change one number and the
    // others must follow.
    f.plan = {3, 3334144, 3331712};
    f.stamp = {0640, 1577934245, 123456789};
    f.sha256 = state == cut_state::cutting ? "-" : std::string(64, 'a');
    return f;
}

TEST(CutRecord, EveryStateAndNameComesBackAsWritten) {
    std::vector<cut_file> files = {sample(cut_state::cutting, "video.mkv"),
                                   sample(cut_state::cut, "2019/a\tb c.mov"),
                                   sample(cut_state::joining, "x")};
    std::vector<cut_file> back;
    ASSERT_TRUE(parse_cut_record(cut_record_text(files), back));
    ASSERT_EQ(back.size(), files.size());
    for (size_t k = 0; k < files.size(); ++k) {
        EXPECT_EQ(back[k].state, files[k].state);
        EXPECT_EQ(back[k].path, files[k].path);
        EXPECT_EQ(back[k].plan.last_size, files[k].plan.last_size);
        EXPECT_EQ(back[k].stamp.mode, files[k].stamp.mode);
        EXPECT_EQ(back[k].stamp.nanoseconds, files[k].stamp.nanoseconds);
        EXPECT_EQ(back[k].sha256, files[k].sha256);
    }
}

TEST(CutRecord, RefusesWhatItDidNotWrite) {
    std::string good = cut_record_text({sample(cut_state::cut, "v")});
    std::vector<cut_file> files;
    for (const std::string& bad : {
             good.substr(0, good.size() - 1),                    // the last line cut short
             "done" + good.substr(3),                            // an unknown state
             "cut\t10000001" + good.substr(good.find('\t', 4)),  // pieces that do not add up
             std::string("cut\t1\t1\t1\t0\t0\t0\t0\t-\tv\n"),    // one piece is no cut
             good.substr(0, good.rfind('\t')) + "\t\n",          // no path
         })
        EXPECT_FALSE(parse_cut_record(bad, files)) << bad;
}

}  // namespace
