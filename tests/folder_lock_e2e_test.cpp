// One chain at a time per folder: while another process holds the folder's lock every program
// and chain script refuses with status 1 and changes nothing; a program started by a chain script
// runs under the script's lock, and only under it: a descriptor named in DISCDEAL_LOCK_FD that is
// not this folder's locked lock file gains nothing. The lock goes with the process that held it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e.h"
#include "tree_snapshot.h"

namespace {

// A shell that holds the folder's lock on descriptor 9 while it runs `then`.
std::vector<std::string> holding_the_lock(const std::string& then) {
    return {"sh", "-c", "mkdir -p .discdeal && exec 9>>.discdeal/lock && flock -n 9 && " + then};
}

std::string bin(const char* program) {
    return "'" + e2e::program_path(program) + "'";
}

// A folder ready for every step: entries, lists and both scripts.
void ready_folder(const e2e::scratch_folder& f) {
    f.write("a.txt", "a");
    f.write("b.txt", "b");
    ASSERT_EQ(e2e::run_command({"sh", "-c", bin("all.sh") + " --fs bytes -s 100000 -t 0"}, f.path())
                  .status,
              0);
}

TEST(folder_lock, every_step_refuses_while_another_holds_the_folder) {
    if (e2e::under_runner())
        GTEST_SKIP() << "the lock is held from a native shell";
    e2e::scratch_folder folder;
    ready_folder(folder);
    tree::snapshot before = tree::take(folder.path());
    struct row {
        const char* step;
        const char* refusal;
    } rows[] = {
        {"dirscan", "\"dirscan\" line 50"},
        {"weigher -fs bytes", "\"weigher\" line 40"},
        {"deal -s 100000 -t 0",
         "\"deal\"\x82\xcc"
         "60"},
        {"movegen", "\"movegen\" line 23"},
        {"runbat b.bat", "another chain runs in this folder"},
        {"all.sh --fs bytes", "another chain runs in this folder"},
        {"all_cd80.sh", "another chain runs in this folder"},
        {"mkimages.sh --check dvd-r", "another chain runs in this folder"},
        {"burndiscs.sh --yes", "another chain runs in this folder"},
        {"catalog make", "\"catalog\" line 18"},
        {"catalog room", "\"catalog\" line 18"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.step);
        // The held descriptor is not passed on: 9 is closed for the step, and a forged
        // DISCDEAL_LOCK_FD naming standard input gains nothing either.
        std::string step = "'" + e2e::program_path("") + "'" + r.step;
        for (const char* forged : {"", "DISCDEAL_LOCK_FD=0 ", "DISCDEAL_LOCK_FD=9 "}) {
            e2e::run_result got = e2e::run_command(
                holding_the_lock(std::string(forged) + step + " 9>&-; echo status $? >&2"),
                folder.path(), {"LC_ALL=C"});
            EXPECT_NE(got.err.find("status 1"), std::string::npos) << forged << got.err;
            EXPECT_NE(got.err.find(r.refusal), std::string::npos) << forged << got.err;
        }
        EXPECT_EQ(tree::first_difference(before, tree::take(folder.path())), "");
    }
}

TEST(folder_lock, a_program_runs_under_the_lock_its_chain_script_passes_on) {
    if (e2e::under_runner())
        GTEST_SKIP() << "the lock is held from a native shell";
    e2e::scratch_folder folder;
    ready_folder(folder);
    e2e::run_result got = e2e::run_command(
        holding_the_lock("DISCDEAL_LOCK_FD=9 " + bin("dirscan") + " && DISCDEAL_LOCK_FD=9 " +
                         bin("catalog") + " room && DISCDEAL_LOCK_FD=9 " + bin("all.sh") +
                         " --fs bytes --catalog -s 100000 -t 0"),
        folder.path());
    EXPECT_EQ(got.status, 0) << got.err;
}

TEST(folder_lock, the_lock_goes_with_a_killed_holder) {
    if (e2e::under_runner())
        GTEST_SKIP() << "the lock is held from a native shell";
    e2e::scratch_folder folder;
    ready_folder(folder);
    e2e::run_result killed = e2e::run_command(holding_the_lock("kill -9 $$"), folder.path());
    EXPECT_NE(killed.status, 0);
    EXPECT_EQ(e2e::run_program("dirscan", {}, folder.path()).status, 0);
}

}  // namespace
