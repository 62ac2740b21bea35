// A step that is killed, meets a full disk or runs beside another command in the same folder
// never leaves an entry on no disc: the move is killed with SIGKILL at chosen system calls
// (strace's fault injection) on the folder's own file system, on a tmpfs and on bindfs, a FUSE
// file system that cannot rename without replacing, so that a move is a link and an unlink; the
// undo script, or the move script run again, then brings the folder back exactly or finishes the
// move exactly. The chain meets a disk that fills at each of its files; two commands started
// together in one folder either run one after the other or one of them refuses.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e.h"
#include "scratch_mounts.h"
#include "tree_snapshot.h"

namespace {

namespace fs = std::filesystem;

bool have(const char* program) {
    return e2e::run_command({"sh", "-c", std::string("command -v ") + program}, ".").status == 0;
}

// A bindfs view of a scratch folder, unmounted when the object goes.
class bindfs_view {
  public:
    bindfs_view() {
        mounted = e2e::run_command({"bindfs", source.path(), view.path()}, ".").status == 0;
    }
    ~bindfs_view() {
        if (mounted)
            umount2(view.path().c_str(), MNT_DETACH);
    }
    bool ok() const { return mounted; }
    const std::string& path() const { return view.path(); }

  private:
    e2e::scratch_folder source;
    e2e::scratch_folder view;
    bool mounted;
};

// The folder of a test on one kind of file system.
class test_folder {
  public:
    enum class kind { plain, tmpfs, bindfs };
    explicit test_folder(kind k) {
        if (k == kind::tmpfs)
            disk = std::make_unique<small_disk>("size=4m");
        if (k == kind::bindfs)
            view = std::make_unique<bindfs_view>();
    }
    std::string path() const {
        if (disk)
            return disk->files().path();
        if (view)
            return view->path();
        return plain.path();
    }
    bool ok() const { return !view || view->ok(); }

    // Empties the folder and puts the entries and the scripts for them there.
    void reset() const {
        for (const auto& entry : fs::directory_iterator(path())) fs::remove_all(entry.path());
        write("a.txt", "first");
        write("b c.txt", "second");
        write("d%.txt", "third");
        write("empty", "");
        write("\x93\xfa\x96\x7b.mp3", "shift-jis");
        fs::create_directory(path() + "/sub");
        write("sub/inner", "inner");
        write("c1.txt",
              "a.txt\r\nb c.txt\r\n\r\nd%.txt\r\nsub\r\n\r\nempty\r\n\x93\xfa\x96\x7b.mp3\r\n\r\n");
        EXPECT_EQ(e2e::run_program("movegen", {}, path()).status, 0);
    }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path() + "/" + name, std::ios::binary) << bytes;
    }

  private:
    e2e::scratch_folder plain;
    std::unique_ptr<small_disk> disk;
    std::unique_ptr<bindfs_view> view;
};

// runbat SCRIPT, killed at the n-th call of `call`; the status it ended with.
int runbat_killed_at(const std::string& folder, const std::string& script, const std::string& call,
                     int n) {
    return e2e::run_command(e2e::killed_at(call, n, {e2e::program_path("runbat"), script}), folder)
        .status;
}

int runbat(const std::string& folder, const std::string& script) {
    e2e::run_result r = e2e::run_program("runbat", {script}, folder);
    EXPECT_EQ(r.status, 0) << script << ": " << r.err;
    return r.status;
}

const std::set<std::string> scripts_and_list = {"b.bat", "b2.bat", "c1.txt"};

struct kill_case {
    const char* title;
    test_folder::kind kind;
    const char* call;  // the system call at which runbat is killed
};

std::ostream& operator<<(std::ostream& out, const kill_case& c) {
    return out << c.title;
}

const kill_case kill_cases[] = {
    {"plain_rename", test_folder::kind::plain, "renameat2"},
    {"plain_mkdir", test_folder::kind::plain, "mkdir"},
    {"tmpfs_rename", test_folder::kind::tmpfs, "renameat2"},
    {"bindfs_link", test_folder::kind::bindfs, "link"},
    {"bindfs_unlink", test_folder::kind::bindfs, "unlink"},
    {"bindfs_rmdir", test_folder::kind::bindfs, "rmdir"},
};

class killed_runbat : public ::testing::TestWithParam<kill_case> {};

// Every round kills the move, or the undo after a whole move, at another call, until a round
// runs to its end. After a killed move both the undo and the move run again must end exactly
// where they should; after a killed undo, the undo run again.
TEST_P(killed_runbat, every_round_is_undone_or_finished_exactly) {
    const kill_case& c = GetParam();
    if (e2e::under_runner())
        GTEST_SKIP() << "runbat runs natively only";
    if (!have("strace"))
        GTEST_SKIP() << "strace is not installed";
    if (c.kind != test_folder::kind::plain)
        SKIP_WITHOUT_MOUNTS();
    if (c.kind == test_folder::kind::bindfs && !have("bindfs"))
        GTEST_SKIP() << "bindfs is not installed";
    test_folder folder(c.kind);
    ASSERT_TRUE(folder.ok()) << "bindfs did not mount";
    folder.reset();
    tree::snapshot before = tree::take(folder.path(), scripts_and_list);
    runbat(folder.path(), "b.bat");
    tree::snapshot moved = tree::take(folder.path(), scripts_and_list);
    ASSERT_NE(tree::first_difference(before, moved), "");

    for (const char* script : {"b.bat", "b2.bat"}) {
        bool undo = std::string(script) == "b2.bat";
        const tree::snapshot& start = undo ? moved : before;
        bool ended = false;
        for (int n = 1; !ended && n < 40; ++n) {
            SCOPED_TRACE(std::string(script) + " killed at " + c.call + " " + std::to_string(n));
            // Each way back from the same killed state: the undo, and the move run again.
            for (const char* recovery : {"b2.bat", "b.bat"}) {
                folder.reset();
                if (undo)
                    runbat(folder.path(), "b.bat");
                ASSERT_EQ(
                    tree::first_difference(start, tree::take(folder.path(), scripts_and_list)), "");
                ended = runbat_killed_at(folder.path(), script, c.call, n) == 0;
                if (undo && std::string(recovery) == "b.bat")
                    continue;  // a stopped undo is taken back by the undo alone
                runbat(folder.path(), recovery);
                const tree::snapshot& expected = std::string(recovery) == "b2.bat" ? before : moved;
                EXPECT_EQ(
                    tree::first_difference(expected, tree::take(folder.path(), scripts_and_list)),
                    "")
                    << "after " << recovery;
            }
        }
        EXPECT_TRUE(ended) << script << " never ran to its end";
    }
}

INSTANTIATE_TEST_SUITE_P(each_file_system, killed_runbat, ::testing::ValuesIn(kill_cases),
                         [](const auto& info) { return std::string(info.param.title); });

// A program of the chain killed at any of its writes or renames leaves each file it replaces as
// it was or whole, never cut, and the next step then refuses or runs on a whole file.
struct writer_case {
    const char* program;
    std::vector<std::string> args;
    std::vector<std::string> outputs;
};

const writer_case writer_cases[] = {
    {"dirscan", {}, {"filelist.txt"}},
    {"weigher", {"-fs", "bytes"}, {"sizelist.txt"}},
    {"deal", {"-s", "100000000", "-t", "0"}, {"c1.txt", "c2.txt"}},
    {"movegen", {}, {"b.bat", "b2.bat"}},
};

std::ostream& operator<<(std::ostream& out, const writer_case& c) {
    return out << c.program;
}

class killed_writer : public ::testing::TestWithParam<writer_case> {};

TEST_P(killed_writer, leaves_the_old_file_or_the_whole_new_one) {
    const writer_case& c = GetParam();
    if (e2e::under_runner())
        GTEST_SKIP() << "strace reaches the native programs only";
    if (!have("strace"))
        GTEST_SKIP() << "strace is not installed";
    e2e::scratch_folder folder;
    // Long names, so that each list takes several writes of the stream's buffer.
    for (int i = 0; i < 400; ++i)
        folder.write(std::string(180, 'a' + i % 26) + std::to_string(i), "x");
    // The chain up to the program's own outputs, run whole once: what a finished run writes.
    for (const writer_case& step : writer_cases) {
        ASSERT_EQ(e2e::run_program(step.program, step.args, folder.path()).status, 0)
            << step.program;
    }
    std::map<std::string, std::string> whole;
    for (const std::string& name : c.outputs) whole[name] = folder.read(name);
    const std::string old = "an older file\r\n";
    for (const char* call : {"write", "rename", "fsync"}) {
        for (int n = 1; n < 200; ++n) {
            SCOPED_TRACE(std::string(call) + " " + std::to_string(n));
            for (const std::string& name : c.outputs) folder.write(name, old);
            std::vector<std::string> program = {e2e::program_path(c.program)};
            program.insert(program.end(), c.args.begin(), c.args.end());
            std::vector<std::string> argv = e2e::killed_at(call, n, program);
            bool ended = e2e::run_command(argv, folder.path()).status == 0;
            for (const std::string& name : c.outputs) {
                // movegen removes the old move script before the new pair takes its place, so
                // that a move script never stands beside another's undo script.
                if (name == "b.bat" && !folder.exists(name))
                    continue;
                std::string now = folder.read(name);
                EXPECT_TRUE(now == old || now == whole[name])
                    << name << " cut to " << now.size() << " bytes";
            }
            // A new move script stands only beside its own undo script.
            if (std::string(c.program) == "movegen" && folder.exists("b.bat") &&
                folder.read("b.bat") != old)
                EXPECT_TRUE(folder.read("b2.bat") == whole["b2.bat"]);
            if (ended)
                break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(each_program, killed_writer, ::testing::ValuesIn(writer_cases),
                         [](const auto& info) { return std::string(info.param.program); });

// The names a chain file lists: every non-empty line of filelist.txt and c1.txt, the name after
// the separator of each named line of sizelist.txt, the quoted name of each move of b.bat.
std::multiset<std::string> listed(const std::string& file, const std::string& bytes) {
    std::multiset<std::string> names;
    std::istringstream lines(bytes);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        if (file == "sizelist.txt") {
            names.insert(line.substr(line.find('\t') + 1));
        } else if (file == "b.bat") {
            if (line.compare(0, 6, "move \"") == 0)
                names.insert(line.substr(6, line.rfind('"') - 6));
        } else {
            names.insert(line);
        }
    }
    return names;
}

std::multiset<std::string> entries_of(const std::string& folder) {
    std::multiset<std::string> names;
    for (const auto& [path, what] : tree::take(folder, tree::chain_files())) {
        if (path.find('/') == std::string::npos)
            names.insert(path);
    }
    return names;
}

// Whatever step the disk fills at, each list the chain left names every entry once, and a chain
// that ends well moves every entry onto exactly one disc and back again.
TEST(full_disk_chain, no_entry_is_left_off_the_discs) {
    if (e2e::under_runner())
        GTEST_SKIP() << "the chain scripts run natively only";
    SKIP_WITHOUT_MOUNTS();
    // The room left makes dirscan, weigher, deal and movegen fail in turn, then the chain end.
    int failed = 0, ended = 0;
    for (int free_kib : {4, 24, 56, 88, 120, 160, 240, 400}) {
        SCOPED_TRACE(std::to_string(free_kib) + " KiB free");
        small_disk disk("size=2m");
        const e2e::scratch_folder& folder = disk.files();
        for (int i = 0; i < 200; ++i) folder.write(std::to_string(i) + std::string(200, 'n'), "");
        disk.fill();
        std::string filler = folder.at("zz filler");
        ASSERT_EQ(truncate(filler.c_str(), fs::file_size(filler) - free_kib * 1024), 0);
        std::multiset<std::string> entries = entries_of(folder.path());
        tree::snapshot before = tree::take(folder.path(), tree::chain_files());

        e2e::run_result chain = e2e::run_command(
            {e2e::program_path("all.sh"), "--fs", "bytes", "-s", "1000000000", "-t", "0"},
            folder.path());
        for (const char* file : {"filelist.txt", "sizelist.txt", "c1.txt", "b.bat"}) {
            if (folder.exists(file))
                EXPECT_TRUE(listed(file, folder.read(file)) == entries) << file << " is not whole";
        }
        EXPECT_TRUE(chain.status == 0 || chain.status == 1) << chain.err;
        if (chain.status != 0) {
            ++failed;
            continue;
        }
        ++ended;
        if (e2e::run_program("runbat", {"b.bat"}, folder.path()).status == 0)
            EXPECT_TRUE(entries_of(folder.path()).size() <= 3) << "entries left beside the discs";
        EXPECT_EQ(e2e::run_program("runbat", {"b2.bat"}, folder.path()).status, 0);
        EXPECT_EQ(tree::first_difference(before, tree::take(folder.path(), tree::chain_files())),
                  "");
    }
    EXPECT_GT(failed, 0);
    EXPECT_GT(ended, 0);
}

// Two commands started at the same moment in one folder, in the background of one shell: the
// statuses and the error reports land beside the folder, not in it.
struct pair_outcome {
    int first, second;
    std::string first_err, second_err;
};

pair_outcome run_together(const std::string& folder, const std::string& first,
                          const std::string& second) {
    e2e::scratch_folder logs;
    std::string script = "(" + first + ") >/dev/null 2>'" + logs.at("e1") + "' & p=$!; (" + second +
                         ") >/dev/null 2>'" + logs.at("e2") + "'; echo $? >'" + logs.at("s2") +
                         "'; wait $p; echo $? >'" + logs.at("s1") + "'";
    e2e::run_command({"sh", "-c", script}, folder, {"LC_ALL=C"});
    return {std::stoi(logs.read("s1")), std::stoi(logs.read("s2")), logs.read("e1"),
            logs.read("e2")};
}

std::string bin(const char* program) {
    return "'" + e2e::program_path(program) + "'";
}

// Either both ran, one after the other, or one refused because the other held the folder.
void expect_whole_or_refused(const pair_outcome& o, const char* refusal) {
    for (const auto& [status, err] : {std::pair<int, std::string>{o.first, o.first_err},
                                      std::pair<int, std::string>{o.second, o.second_err}}) {
        if (status != 0)
            EXPECT_NE(err.find(refusal), std::string::npos) << status << ": " << err;
    }
    EXPECT_TRUE(o.first == 0 || o.second == 0) << "both refused";
}

TEST(two_at_once, two_deals_leave_one_packing_whole) {
    if (e2e::under_runner())
        GTEST_SKIP() << "started from a native shell";
    e2e::scratch_folder folder;
    std::string list;
    std::multiset<std::string> names;
    for (int i = 0; i < 300; ++i) {
        list += std::to_string(1000 + i * 197 % 59000) + "\tname" + std::to_string(i) + "\r\n\r\n";
        names.insert("name" + std::to_string(i));
    }
    folder.write("sizelist.txt", list);
    for (int round = 0; round < 3; ++round) {
        pair_outcome o = run_together(folder.path(), bin("deal") + " -s 100000 -t 1 -tc 100000",
                                      bin("deal") + " -s 150000 -t 1 -tc 100000");
        expect_whole_or_refused(o,
                                "\"deal\"\x82\xcc"
                                "60");
        std::string c1 = folder.read("c1.txt"), c2 = folder.read("c2.txt");
        EXPECT_TRUE(listed("c1.txt", c1) == names);
        size_t blocks = 0, discs = 0;
        for (size_t at = 0; (at = c1.find("\r\n\r\n", at)) != std::string::npos; at += 2) ++blocks;
        for (size_t at = 0; (at = c2.find("\r\nDisc", at)) != std::string::npos; ++at) ++discs;
        EXPECT_EQ(blocks, discs) << "c1.txt and c2.txt come from two packings";
    }
}

// A move started beside a chain that would make new scripts: the folder is brought back exactly
// by the undo script that is there afterwards.
TEST(two_at_once, a_move_beside_the_chain_stays_undoable) {
    if (e2e::under_runner())
        GTEST_SKIP() << "the chain scripts run natively only";
    e2e::scratch_folder folder;
    for (int i = 0; i < 300; ++i) folder.write("entry " + std::to_string(i), std::to_string(i));
    tree::snapshot before = tree::take(folder.path(), tree::chain_files());
    std::string chain = bin("all.sh") + " --fs bytes -s 100000 -t 0";
    ASSERT_EQ(e2e::run_command({"sh", "-c", chain}, folder.path()).status, 0);
    for (int round = 0; round < 3; ++round) {
        pair_outcome o = run_together(folder.path(), bin("runbat") + " b.bat", chain);
        // Whichever took the folder first, the other must not have changed it under the first.
        if (o.first == 0) {
            EXPECT_NE(o.second, 0) << "the chain made new scripts for a split folder";
            EXPECT_EQ(e2e::run_program("runbat", {"b2.bat"}, folder.path()).status, 0);
        } else {
            EXPECT_NE(o.first_err.find("another chain runs"), std::string::npos) << o.first_err;
        }
        EXPECT_EQ(tree::first_difference(before, tree::take(folder.path(), tree::chain_files())),
                  "");
    }
}

// mkimages.sh's whole process group killed while an image is written: no image is left under
// its final name cut short, and the next run makes every image.
TEST(killed_mkimages, leaves_no_cut_image_and_the_next_run_makes_them) {
    if (e2e::under_runner())
        GTEST_SKIP() << "the chain scripts run natively only";
    if (!have("xorriso") || !have("setsid"))
        GTEST_SKIP() << "xorriso or setsid is not installed";
    e2e::scratch_folder folder;
    for (const char* disc : {"0", "1"}) {
        fs::create_directory(folder.at(disc));
        std::ofstream data(folder.at(std::string(disc) + "/data.bin"), std::ios::binary);
        std::string block(1 << 20, 'd');
        for (int i = 0; i < 64; ++i) data << block;
    }
    folder.write("b2.bat", "");
    std::string script = "setsid " + bin("mkimages.sh") +
                         " dvd-r >/dev/null 2>&1 & p=$!; n=0; "
                         "while [ ! -s disc1.iso.discdeal-tmp ] && [ $n -lt 2000 ]; do "
                         "sleep 0.01; n=$((n + 1)); done; kill -9 -$p; wait $p; exit 0";
    ASSERT_EQ(e2e::run_command({"sh", "-c", script}, folder.path()).status, 0);
    EXPECT_FALSE(folder.exists("disc1.iso")) << "an image was left under its name unfinished";
    EXPECT_TRUE(folder.exists("disc0.iso"));
    // The next run names the whole image it will not replace and removes the cut one; once the
    // whole one is taken away, it makes both.
    std::vector<std::string> mkimages = {e2e::program_path("mkimages.sh"), "dvd-r"};
    e2e::run_result again = e2e::run_command(mkimages, folder.path());
    EXPECT_NE(again.err.find("there already: disc0.iso\n"), std::string::npos) << again.err;
    EXPECT_FALSE(folder.exists("disc1.iso.discdeal-tmp"));
    fs::remove(folder.at("disc0.iso"));
    EXPECT_EQ(e2e::run_command(mkimages, folder.path()).status, 0);
    EXPECT_TRUE(folder.exists("disc0.iso"));
    EXPECT_GT(fs::file_size(folder.at("disc1.iso")), uintmax_t(64) << 20);
}

}  // namespace
