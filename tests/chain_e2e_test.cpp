#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e.h"
#include "tree_snapshot.h"

namespace {

const int64_t capacity = 8 * 2048;

// A folder to split: sizes around the 2048-byte block, one entry of exactly one disc, names
// with spaces, "%" and Japanese characters (UTF-8, and natively raw Shift-JIS bytes), a
// sub-folder and empty files.
void make_sample(const e2e::scratch_folder& f) {
    f.write("a b.txt", std::string(3000, 'a'));
    f.write("100%.mp3", std::string(5000, 'p'));
    f.write("%%x%%", std::string(2048, 'q'));
    f.write("full disc", std::string(capacity, 'f'));
    f.write("empty", "");
    f.write("\xe6\x97\xa5\xe6\x9c\xac.txt", std::string(7000, 'j'));
    mkdir(f.at("sub dir").c_str(), 0777);
    f.write("sub dir/one", std::string(4000, '1'));
    f.write("sub dir/none", "");
    for (int i = 0; i < 6; ++i) f.write("part" + std::to_string(i), std::string(1500 * i, 'r'));
    if (!e2e::under_runner())
        f.write("\x93\xfa\x96\x7b.txt", std::string(2500, 's'));
}

void run_ok(const std::string& program, const std::vector<std::string>& args,
            const e2e::scratch_folder& f) {
    e2e::run_result r = e2e::run_program(program, args, f.path());
    ASSERT_EQ(r.status, 0) << program << ": " << r.err;
}

// Top-level names of the folder, less the chain's own files.
std::set<std::string> top_names(const tree::snapshot& s) {
    std::set<std::string> names;
    for (const auto& entry : s) {
        if (entry.first.find('/') == std::string::npos)
            names.insert(entry.first);
    }
    return names;
}

// weigher's measure of each disc folder: the sum over its entries.
std::map<std::string, int64_t> disc_totals(const e2e::scratch_folder& f,
                                           const std::set<std::string>& discs,
                                           const tree::snapshot& split) {
    std::string list;
    for (const auto& entry : split) {
        size_t slash = entry.first.find('/');
        if (slash == std::string::npos || entry.first.find('/', slash + 1) != std::string::npos)
            continue;
        list += entry.first + "\r\n";
    }
    f.write("filelist.txt", list);
    e2e::run_result r = e2e::run_program("weigher", {"-b", "2048"}, f.path());
    EXPECT_EQ(r.status, 0) << r.err;
    std::map<std::string, int64_t> totals;
    for (const std::string& d : discs) totals[d] = 0;
    std::istringstream lines(f.read("sizelist.txt"));
    std::string line;
    while (std::getline(lines, line)) {
        size_t tab = line.find('\t');
        if (tab == std::string::npos)
            continue;
        totals[line.substr(tab + 1, line.find('/') - tab - 1)] += std::atoll(line.c_str());
    }
    return totals;
}

TEST(ChainE2e, SplitsAFolderOntoDiscsAndPutsItBack) {
    e2e::scratch_folder f;
    make_sample(f);
    const tree::snapshot before = tree::take(f.path());
    run_ok("dirscan", {}, f);
    // Sized by bytes in whole blocks, so that "full disc" fills a disc exactly.
    run_ok("weigher", {"-b", "2048"}, f);
    run_ok("deal", {"-s", std::to_string(capacity), "-t", "1"}, f);
    run_ok("movegen", {}, f);
    if (e2e::under_runner())
        GTEST_SKIP() << "runbat runs the scripts only natively";

    run_ok("runbat", {"b.bat"}, f);
    tree::snapshot split = tree::take(f.path(), tree::chain_files());
    std::set<std::string> discs = top_names(split);
    ASSERT_GE(discs.size(), 4u);  // at least 4 discs' worth of data
    for (size_t n = 0; n < discs.size(); ++n) EXPECT_EQ(discs.count(std::to_string(n)), 1u);
    // Every entry sits in exactly one disc folder, with its content unchanged.
    for (const auto& entry : before) {
        int found = 0;
        for (const std::string& d : discs) {
            auto moved = split.find(d + "/" + entry.first);
            if (moved == split.end())
                continue;
            ++found;
            EXPECT_EQ(moved->second, entry.second) << entry.first;
        }
        EXPECT_EQ(found, 1) << entry.first;
    }
    EXPECT_EQ(split.size(), before.size() + discs.size());
    for (const auto& total : disc_totals(f, discs, split)) {
        EXPECT_GT(total.second, 0) << "disc " << total.first;
        EXPECT_LE(total.second, capacity) << "disc " << total.first;
    }

    run_ok("runbat", {"b2.bat"}, f);
    EXPECT_EQ(tree::take(f.path(), tree::chain_files()), before);
}

// The chain scripts live next to the programs and run natively.
class ChainScriptE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        if (e2e::under_runner())
            GTEST_SKIP() << "the shell scripts run natively";
    }
    // Natively the scripts run like the programs, from the folder they were built into.
    static e2e::run_result run_script(const std::string& script,
                                      const std::vector<std::string>& args,
                                      const e2e::scratch_folder& f) {
        return e2e::run_program(script, args, f.path());
    }
};

TEST_F(ChainScriptE2e, AllRunsTheChainAndLeavesTheMoveToTheUser) {
    e2e::scratch_folder f;
    make_sample(f);
    tree::snapshot before = tree::take(f.path());
    e2e::run_result r =
        run_script("all.sh", {"--fs", "bytes", "-s", std::to_string(capacity), "-t", "1"}, f);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(f.read("b.bat").find("mkdir 0\r\n"), std::string::npos);
    EXPECT_NE(r.out.find("Disc0 100.00%"), std::string::npos) << r.out;
    EXPECT_EQ(tree::take(f.path(), tree::chain_files()), before);
}

TEST_F(ChainScriptE2e, AllStopsAtTheFirstProgramThatFails) {
    struct failing_case {
        const char* title;
        std::vector<std::string> args;
    };
    const failing_case cases[] = {
        {"deal's usage text", {"-s", "0"}},
        {"an entry larger than a disc", {"-s", "4096"}},
    };
    for (const failing_case& c : cases) {
        SCOPED_TRACE(c.title);
        e2e::scratch_folder f;
        make_sample(f);
        f.write("c1.txt", "empty\r\n\r\n");  // left by an earlier run
        e2e::run_result r = run_script("all.sh", c.args, f);
        EXPECT_NE(r.status, 0);
        EXPECT_FALSE(f.exists("b.bat")) << "movegen ran after deal failed";
        EXPECT_FALSE(f.exists("b2.bat"));
    }
}

TEST_F(ChainScriptE2e, AllRefusesAFolderThatIsSplitAlready) {
    e2e::scratch_folder f;
    make_sample(f);
    mkdir(f.at("0").c_str(), 0777);
    f.write("b2.bat", "rmdir 0\r\n");
    e2e::run_result r = run_script("all.sh", {}, f);
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(f.exists("filelist.txt"));
    EXPECT_EQ(f.read("b2.bat"), "rmdir 0\r\n");
}

TEST_F(ChainScriptE2e, Cd80PacksOntoTheCdCapacity) {
    // Sized by bytes, 359,382 sectors fit one disc; one byte more needs one sector more and
    // fits none.
    const int64_t cd = 359382LL * 2048;
    struct cd_case {
        int64_t size;
        int status;
    };
    for (const cd_case& c : {cd_case{cd, 0}, cd_case{cd + 1, 1}}) {
        e2e::scratch_folder f;
        f.write("image.iso", "");
        ASSERT_EQ(truncate(f.at("image.iso").c_str(), c.size), 0);
        e2e::run_result r = run_script("all_cd80.sh", {"--fs", "bytes", "-t", "1"}, f);
        EXPECT_EQ(r.status, c.status) << c.size << r.err;
        if (c.status == 0) {
            EXPECT_NE(r.out.find("Disc0 100.00% 701.918MB 0B"), std::string::npos) << r.out;
        }
    }
}

}  // namespace
