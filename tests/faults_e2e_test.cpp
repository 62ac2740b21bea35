// Failing disks and folders that change under a program. Each program meets a full disk and a
// folder it cannot write: it must report a clear error, end with status 1 and leave alone every
// earlier file it had not begun to replace. runbat meets a destination that appears after its
// check, a source that vanishes and a disc folder that cannot be made: it stops at that line,
// overwrites nothing, and the undo script then brings back what was moved.
//
// The small file systems are tmpfs mounts in a mount namespace of the test process's own, so
// they need root (CI runs as root); elsewhere the tests say why they skip.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "e2e.h"
#include "scratch_mounts.h"
#include "tree_snapshot.h"

namespace {

struct output_case {
    const char* title;
    const char* program;
    std::vector<std::string> args;
    std::map<std::string, std::string> inputs;
    std::map<std::string, std::string> earlier_outputs;  // a good result of an earlier run
    std::vector<std::string> kept_on_full_disk;  // outputs not yet begun when the disk fills
    std::vector<std::string> gone_on_full_disk;  // outputs that must not stay half written
    const char* source;                          // the program's name in its error report
};

std::ostream& operator<<(std::ostream& out, const output_case& c) {
    return out << c.title;
}

const output_case output_cases[] = {
    {"dirscan",
     "dirscan",
     {},
     {{"a.txt", "a"}},
     {{"filelist.txt", "old.txt\r\n\r\n"}},
     {"filelist.txt"},
     {},
     "\"dirscan\""},
    {"weigher",
     "weigher",
     {},
     {{"a.txt", "a"}, {"filelist.txt", "a.txt\r\n\r\n"}},
     {{"sizelist.txt", "2048\told.txt\r\n\r\n"}},
     {"sizelist.txt"},
     {},
     "\"weigher\""},
    {"deal",
     "deal",
     {"-s", "100", "-t", "0"},
     {{"sizelist.txt", "10\ta.txt\r\n"}},
     {{"c1.txt", "old.txt\r\n\r\n"}, {"c2.txt", "old report"}},
     {"c1.txt", "c2.txt"},
     {},
     "\"deal\""},
    {"movegen",
     "movegen",
     {},
     {{"c1.txt", "a.txt\r\n\r\n"}},
     {{"b.bat", "mkdir 0\r\nmove \"old.txt\" 0\r\n"}, {"b2.bat", "move \"0\\old.txt\" .\r\n"}},
     {"b.bat", "b2.bat"},
     {},
     "\"movegen\""},
};

class full_or_read_only : public ::testing::TestWithParam<output_case> {
  protected:
    // Writes the inputs and the earlier outputs; `all_outputs` false writes only those the
    // program must not touch on a full disk, since replacing any other frees its room again.
    void prepare(const small_disk& disk, bool all_outputs) {
        const output_case& c = GetParam();
        for (const auto& [name, bytes] : c.inputs) disk.files().write(name, bytes);
        for (const auto& [name, bytes] : c.earlier_outputs) {
            bool kept = std::find(c.kept_on_full_disk.begin(), c.kept_on_full_disk.end(), name) !=
                        c.kept_on_full_disk.end();
            if (all_outputs || kept)
                disk.files().write(name, bytes);
        }
    }
    void expect_clear_error(const small_disk& disk) {
        const output_case& c = GetParam();
        e2e::run_result r = e2e::run_program(c.program, c.args, disk.files().path());
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_NE(r.err.find(c.source), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
        for (const auto& [name, bytes] : c.inputs) EXPECT_EQ(disk.files().read(name), bytes);
    }
};

TEST_P(full_or_read_only, full_disk_is_an_error_and_spares_what_was_not_begun) {
    SKIP_WITHOUT_MOUNTS();
    small_disk disk("size=256k");
    prepare(disk, false);
    disk.fill();
    expect_clear_error(disk);
    for (const std::string& name : GetParam().kept_on_full_disk) {
        EXPECT_EQ(disk.files().read(name), GetParam().earlier_outputs.at(name)) << name;
    }
    for (const std::string& name : GetParam().gone_on_full_disk) {
        EXPECT_FALSE(disk.files().exists(name)) << name << " left half written";
    }
}

TEST_P(full_or_read_only, read_only_folder_is_an_error_and_changes_nothing) {
    SKIP_WITHOUT_MOUNTS();
    small_disk disk("size=256k");
    prepare(disk, true);
    disk.make_read_only();
    expect_clear_error(disk);
    for (const auto& [name, bytes] : GetParam().earlier_outputs) {
        EXPECT_EQ(disk.files().read(name), bytes) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(each_program, full_or_read_only, ::testing::ValuesIn(output_cases),
                         [](const auto& info) { return std::string(info.param.title); });

// runbat: the folder changes after the script was checked.
const char* const move_script =
    "mkdir 0\r\nmove \"a.txt\" 0\r\nmove \"b c.txt\" 0\r\nmkdir 1\r\nmove \"d%%.txt\" 1\r\n";
const char* const undo_script =
    "move \"0\\a.txt\" .\r\nmove \"0\\b c.txt\" .\r\nrmdir 0\r\nmove \"1\\d%%.txt\" .\r\nrmdir "
    "1\r\n";

struct interrupted_move {
    const char* title;
    std::vector<std::string> fault;  // environment of the fault, or empty
    std::string nr_inodes;           // a file system with this many inodes, or empty
    const char* failed_line;         // "line N" in the message
    const char* intruder;            // a file the fault made, which must keep its bytes
    const char* vanished;            // an entry the fault removed, or empty
};

std::ostream& operator<<(std::ostream& out, const interrupted_move& c) {
    return out << c.title;
}

const interrupted_move interrupted_moves[] = {
    // The second rename finds "0/b c.txt" already there.
    {"destination_appears",
     {"KO_FAULT_AT=2", "KO_FAULT=create:0/b c.txt"},
     "",
     "line 3",
     "0/b c.txt",
     ""},
    // "b c.txt" goes away right before its move.
    {"source_vanishes", {"KO_FAULT_AT=2", "KO_FAULT=remove:b c.txt"}, "", "line 3", "", "b c.txt"},
    // Root, three files, both scripts, the chain's state folder with its lock and split mark,
    // and folder 0 use every inode: folder 1 cannot be made.
    {"disc_folder_cannot_be_made", {}, "10", "line 4", "", ""},
};

class runbat_interrupted : public ::testing::TestWithParam<interrupted_move> {};

TEST_P(runbat_interrupted, stops_at_the_line_and_the_undo_restores_what_was_moved) {
    if (e2e::under_runner())
        GTEST_SKIP() << "runbat runs natively only";
    const interrupted_move& c = GetParam();
    std::unique_ptr<small_disk> disk;
    std::unique_ptr<e2e::scratch_folder> plain;
    const e2e::scratch_folder* folder;
    if (!c.nr_inodes.empty()) {
        SKIP_WITHOUT_MOUNTS();
        disk = std::make_unique<small_disk>("size=1m,nr_inodes=" + c.nr_inodes);
        folder = &disk->files();
    } else {
        plain = std::make_unique<e2e::scratch_folder>();
        folder = plain.get();
    }
    folder->write("a.txt", "first");
    folder->write("b c.txt", "second");
    folder->write("d%.txt", "third");
    folder->write("b.bat", move_script);
    folder->write("b2.bat", undo_script);
    tree::snapshot before = tree::take(folder->path(), {"b.bat", "b2.bat"});

    std::vector<std::string> env = c.fault;
    if (!env.empty()) {
        env.push_back("LD_PRELOAD=" + e2e::program_path("libko_fault_shim.so"));
        const char* asan = std::getenv("ASAN_OPTIONS");
        env.push_back(std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") +
                      ":verify_asan_link_order=0");
    }
    e2e::run_result moved = e2e::run_program("runbat", {"b.bat"}, folder->path(), env);
    EXPECT_EQ(moved.status, 1) << moved.err;
    EXPECT_NE(moved.err.find(c.failed_line), std::string::npos) << moved.err;
    if (*c.intruder != '\0') {
        EXPECT_EQ(folder->read(c.intruder), "intruder");
        ASSERT_EQ(std::remove(folder->at(c.intruder).c_str()), 0);
    }

    // An entry that vanished cannot come back: the undo refuses to run until its line is
    // taken out, and then brings back everything else.
    std::string undo = undo_script;
    if (*c.vanished != '\0') {
        tree::snapshot stopped = tree::take(folder->path(), {"b2.bat"});
        e2e::run_result refused = e2e::run_program("runbat", {"b2.bat"}, folder->path());
        EXPECT_EQ(refused.status, 1) << refused.err;
        EXPECT_NE(refused.err.find("line 2"), std::string::npos) << refused.err;
        EXPECT_EQ(tree::first_difference(stopped, tree::take(folder->path(), {"b2.bat"})), "");
        undo.erase(undo.find("move \"0\\b c.txt\""),
                   std::string("move \"0\\b c.txt\" .\r\n").size());
        before.erase(c.vanished);
    }
    folder->write("b2.bat", undo);
    e2e::run_result undone = e2e::run_program("runbat", {"b2.bat"}, folder->path());
    EXPECT_EQ(undone.status, 0) << undone.err;
    EXPECT_EQ(tree::first_difference(before, tree::take(folder->path(), {"b.bat", "b2.bat"})), "");
}

INSTANTIATE_TEST_SUITE_P(each_fault, runbat_interrupted, ::testing::ValuesIn(interrupted_moves),
                         [](const auto& info) { return std::string(info.param.title); });

}  // namespace
