// all.sh and all_cd80.sh with and without a leading "--fs LAYOUT", run beside stand-ins for the
// programs (the routing of the arguments), and once beside the real programs (a layout weigher
// refuses stops the chain before deal).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "chain_layout_cases.h"
#include "e2e.h"

namespace {

// A program that logs its name and arguments, as chain_layout::calls_in_log reads them.
const char* const stand_in =
    "#!/bin/sh\n"
    "{ basename \"$0\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; echo; } >>args.log\n";

// Copies the chain scripts into `bin` and puts stand-ins beside them.
void make_stand_in_bin(const e2e::scratch_folder& bin) {
    for (const char* script : {"all.sh", "all_cd80.sh"}) {
        std::string command = "cp '" + e2e::program_path(script) + "' '" + bin.path() + "/'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    for (const char* program : {"dirscan", "weigher", "deal", "movegen"}) {
        bin.write(program, stand_in);
        ASSERT_EQ(chmod(bin.at(program).c_str(), 0755), 0);
    }
}

class ChainLayoutE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        if (e2e::under_runner())
            GTEST_SKIP() << "the shell scripts run natively";
    }
};

TEST_F(ChainLayoutE2e, TheLayoutGoesToWeigherAndEverythingElseToDeal) {
    e2e::scratch_folder bin;
    make_stand_in_bin(bin);
    for (const chain_layout::script_case& c : chain_layout::cases()) {
        SCOPED_TRACE(c.title);
        e2e::scratch_folder f;
        std::vector<std::string> argv = {bin.at(std::string(c.script) + ".sh")};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        e2e::run_result r = e2e::run_command(argv, f.path());
        EXPECT_EQ(r.status, c.status) << r.err;
        std::string log = f.exists("args.log") ? f.read("args.log") : "";
        EXPECT_EQ(chain_layout::calls_in_log(log), c.calls) << log;
    }
}

// The shell scripts also take a leading "--charset NAME" for weigher, and record the layout the
// sizes hold for, and the charset, where the image script reads them.
TEST_F(ChainLayoutE2e, TheCharsetGoesToWeigherAndBothAreRecorded) {
    e2e::scratch_folder bin;
    make_stand_in_bin(bin);
    const struct {
        const char* script;
        std::vector<std::string> args;
        int status;
        std::vector<chain_layout::call> calls;
        const char* recorded;  // .discdeal/layout afterwards; null: none
        const char* charset;   // .discdeal/charset afterwards (empty: none given)
    } rows[] = {
        {"all.sh",
         {},
         0,
         chain_layout::chain({"weigher", "-fs", "iso", "-c", "4706054144"}, {"deal"}),
         "iso\n",
         ""},
        {"all.sh",
         {"--charset", "cp932", "-s", "cd74"},
         0,
         chain_layout::chain_after_query("cd74", {"weigher", "-fs", "iso", "-charset", "cp932"},
                                         {"deal", "-s", "cd74"}),
         "iso\n",
         "cp932\n"},
        {"all.sh",
         {"--charset", "cp1252", "--fs", "udf"},
         0,
         chain_layout::chain({"weigher", "-fs", "udf", "-charset", "cp1252", "-c", "4706054144"},
                             {"deal"}),
         "udf\n",
         "cp1252\n"},
        {"all_cd80.sh",
         {"--fs", "any", "--charset", "utf-8", "-t", "1"},
         0,
         chain_layout::chain({"weigher", "-fs", "any", "-charset", "utf-8", "-c", "736014336"},
                             {"deal", "-s", "736014336", "-t", "1"}),
         "any\n",
         "utf-8\n"},
        {"all_cd80.sh",
         {"--charset", "cp932"},
         0,
         chain_layout::chain({"weigher", "-fs", "iso", "-charset", "cp932", "-c", "736014336"},
                             {"deal", "-s", "736014336"}),
         "iso\n",
         "cp932\n"},
        {"all.sh", {"--charset"}, 2, {}, nullptr, nullptr},
        {"all.sh", {"--charset", "", "-s", "700"}, 2, {}, nullptr, nullptr},
        // A second one is deal's, which refuses it.
        {"all.sh",
         {"--charset", "cp932", "--charset", "utf-8"},
         0,
         chain_layout::chain({"weigher", "-fs", "iso", "-charset", "cp932", "-c", "4706054144"},
                             {"deal", "--charset", "utf-8"}),
         "iso\n",
         "cp932\n"},
        {"all_cd80.sh", {"--fs", "iso", "--charset"}, 2, {}, nullptr, nullptr},
    };
    for (const auto& row : rows) {
        std::string title = std::string(row.script);
        for (const std::string& a : row.args) title += " [" + a + "]";
        SCOPED_TRACE(title);
        e2e::scratch_folder f;
        std::vector<std::string> argv = {bin.at(row.script)};
        argv.insert(argv.end(), row.args.begin(), row.args.end());
        e2e::run_result r = e2e::run_command(argv, f.path());
        EXPECT_EQ(r.status, row.status) << r.err;
        std::string log = f.exists("args.log") ? f.read("args.log") : "";
        EXPECT_EQ(chain_layout::calls_in_log(log), row.calls) << log;
        if (row.recorded != nullptr) {
            EXPECT_EQ(f.exists(".discdeal/layout") ? f.read(".discdeal/layout") : "none",
                      row.recorded);
            EXPECT_EQ(f.exists(".discdeal/charset") ? f.read(".discdeal/charset") : "none",
                      row.charset);
        } else {
            EXPECT_FALSE(f.exists(".discdeal/layout"));
            EXPECT_FALSE(f.exists(".discdeal/charset"));
        }
    }
}

TEST_F(ChainLayoutE2e, ALayoutWeigherRefusesStopsTheChain) {
    e2e::scratch_folder f;
    f.write("a.txt", "alpha");
    e2e::run_result r = e2e::run_program("all.sh", {"--fs", "nosuch", "-s", "700"}, f.path());
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("usage: weigher"), std::string::npos) << r.err;
    EXPECT_FALSE(f.exists("c1.txt"));
    EXPECT_FALSE(f.exists("b.bat"));
}

}  // namespace
