// Folders larger than a disc, as a property over random trees: weigher -split lists such a
// folder by its entries, as deep as needed, each within the capacity; after runbat b.bat each
// listed entry sits whole in its disc folder under the same folders as at home, the folders it
// was taken from staying behind; after runbat b2.bat, also when b.bat or b2.bat stopped after
// any line or was killed at a random moment, every file is back where it was with its bytes,
// time and mode, and no folder b.bat made is left.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "e2e.h"
#include "tree_snapshot.h"

namespace {

constexpr int shards = 4;
// KO_SPLIT_CASES runs more trees per shard, for a longer search than the test command's.
int cases_per_shard() {
    const char* value = std::getenv("KO_SPLIT_CASES");
    return value != nullptr ? std::atoi(value) : 12;
}

// Relative path -> what the picture of tree_snapshot.h holds, plus a file's mode and time to
// the nanosecond and a folder's mode (its time changes as entries move through it).
tree::snapshot detailed(const std::string& root, const std::set<std::string>& leave_out) {
    tree::snapshot s = tree::take(root, leave_out);
    for (auto& [path, what] : s) {
        struct stat st;
        if (lstat((root + "/" + path).c_str(), &st) != 0)
            continue;
        what += " mode " + std::to_string(st.st_mode);
        if (!S_ISDIR(st.st_mode))
            what += " time " + std::to_string(st.st_mtim.tv_sec) + "." +
                    std::to_string(st.st_mtim.tv_nsec);
    }
    return s;
}

// The same without the bytes of the files, only their sizes: for files of hundreds of MB.
void add_shape(const std::string& root, const std::string& relative, tree::snapshot& out) {
    struct stat st;
    if (lstat((root + "/" + relative).c_str(), &st) != 0)
        return;
    std::string what = " mode " + std::to_string(st.st_mode);
    if (S_ISDIR(st.st_mode)) {
        out[relative] = "d" + what;
        for (const std::string& name : tree::names_in(root + "/" + relative))
            add_shape(root, relative + "/" + name, out);
        return;
    }
    out[relative] = "f:" + std::to_string(st.st_size) + what + " time " +
                    std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

// The chain's own files and its state folder are left out, as tree::take leaves them.
tree::snapshot shapes(const std::string& root) {
    tree::snapshot s;
    for (const std::string& name : tree::names_in(root)) {
        if (tree::chain_files().count(name) == 0 && name != ".discdeal")
            add_shape(root, name, s);
    }
    return s;
}

std::vector<std::string> crlf_lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

bool is_below(const std::string& path, const std::string& piece) {
    return path == piece || path.compare(0, piece.size() + 1, piece + "/") == 0;
}

class split_case {
  public:
    explicit split_case(unsigned seed) : random(seed) {}

    void check();

  private:
    int pick(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }

    e2e::run_result run(const std::string& program, const std::vector<std::string>& args = {}) {
        return e2e::run_program(program, args, folder.path());
    }

    void add_tree(const std::string& path, int depth) {
        int children = depth == 0 ? 4 + pick(6) : 1 + pick(5);
        for (int i = 0; i < children; ++i) {
            std::string child = path + "/" + names[pick(names.size())] + std::to_string(i);
            if (depth < 4 && pick(3) == 0) {
                mkdir(folder.at(child).c_str(), pick(4) == 0 ? 0700 : 0755);
                add_tree(child, depth + 1);
            } else if (pick(12) == 0) {
                mkdir(folder.at(child).c_str(), 0755);  // an empty folder
            } else {
                write_file(child);
            }
        }
    }

    void write_file(const std::string& path) {
        int fd =
            open(folder.at(path).c_str(), O_CREAT | O_WRONLY | O_TRUNC, pick(3) == 0 ? 0600 : 0644);
        ASSERT_GE(fd, 0) << path;
        std::string bytes(static_cast<size_t>(pick(3000)), '\0');
        for (char& b : bytes) b = static_cast<char>(random());
        ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        // A time of its own, to the nanosecond, that a copy would not keep.
        timespec times[2] = {{1000000000 + pick(100000000), pick(1000000000)},
                             {1000000000 + pick(100000000), pick(1000000000)}};
        futimens(fd, times);
        close(fd);
    }

    // Runs the first `lines` lines of `script` (a copy of it named part.bat).
    void run_part(const std::string& script, size_t lines) {
        std::vector<std::string> all = crlf_lines(folder.read(script));
        std::string part;
        for (size_t i = 0; i < lines && i < all.size(); ++i) part += all[i] + "\r\n";
        folder.write("part.bat", part);
        e2e::run_result r = run("runbat", {"part.bat"});
        ASSERT_EQ(r.status, 0) << r.err;
    }

    // Starts runbat on `script` and kills it after a random moment.
    void run_killed(const std::string& script) {
        pid_t child = fork();
        if (child == 0) {
            if (chdir(folder.path().c_str()) != 0)
                _exit(126);
            std::string runbat = e2e::program_path("runbat");
            execl(runbat.c_str(), runbat.c_str(), script.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(pick(3000)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
    }

    void check_moved(const tree::snapshot& original, const std::map<std::string, int>& disc_of);

    // Shift-JIS characters whose second byte is "\" (0x5C) among UTF-8 ones.
    const std::vector<std::string> names = {"a", "Photo ", "%x%",      "\xe6\x97\xa5",
                                            "7", "b c",    "\x95\x5c", "\x83\x5c\x83\x74"};
    std::mt19937 random;
    e2e::scratch_folder folder;
    std::set<std::string> leave_out = {"filelist.txt", "sizelist.txt", "c1.txt",  "c2.txt",
                                       "b.bat",        "b2.bat",       "part.bat"};
};

void split_case::check() {
    int tops = 1 + pick(3);
    for (int t = 0; t < tops; ++t) {
        std::string top = "top" + std::to_string(t);
        if (pick(4) == 0) {
            write_file(top);
            continue;
        }
        ASSERT_EQ(mkdir(folder.at(top).c_str(), 0755), 0);
        add_tree(top, 0);
    }
    const tree::snapshot original = detailed(folder.path(), leave_out);

    // Bytes in blocks of 512 keep every file well inside the smallest capacity; the disc
    // layouts need more room for the folders around a file.
    bool layout = pick(4) == 0;
    int64_t capacity = layout ? 50000 + pick(40000) : 9000 + pick(12000);
    std::vector<std::string> weigher_args = {"-c", std::to_string(capacity), "-split"};
    if (!layout)
        weigher_args.insert(weigher_args.end(), {"-fs", "bytes", "-b", "512"});
    ASSERT_EQ(run("dirscan").status, 0);
    e2e::run_result weighed = run("weigher", weigher_args);
    ASSERT_EQ(weighed.status, 0) << weighed.err;

    // Every listed piece fits, none holds another, and together they hold every file.
    std::map<std::string, int64_t> sizes;
    for (const std::string& line : crlf_lines(folder.read("sizelist.txt"))) {
        size_t tab = line.find('\t');
        if (tab == std::string::npos)
            continue;
        sizes[line.substr(tab + 1)] = std::stoll(line.substr(0, tab));
        EXPECT_LE(sizes[line.substr(tab + 1)], capacity) << line;
    }
    for (const auto& [path, what] : original) {
        if (what[0] == 'd')
            continue;
        int holders = 0;
        for (const auto& [piece, size] : sizes) holders += is_below(path, piece) ? 1 : 0;
        EXPECT_EQ(holders, 1) << path;
    }

    e2e::run_result dealt = run("deal", {"-s", std::to_string(capacity), "-t", "0"});
    ASSERT_EQ(dealt.status, 0) << dealt.err;
    ASSERT_EQ(run("movegen").status, 0);
    std::map<std::string, int> disc_of;
    int disc = 0;
    for (const std::string& line : crlf_lines(folder.read("c1.txt"))) {
        if (line.empty())
            ++disc;
        else
            disc_of[line] = disc;
    }
    ASSERT_EQ(disc_of.size(), sizes.size());

    switch (pick(5)) {
        case 0: {  // moved and undone
            e2e::run_result moved = run("runbat", {"b.bat"});
            ASSERT_EQ(moved.status, 0) << moved.err;
            check_moved(original, disc_of);
            break;
        }
        case 1:  // b.bat stopped after some line
            run_part("b.bat",
                     static_cast<size_t>(pick(crlf_lines(folder.read("b.bat")).size() + 1)));
            break;
        case 2:  // killed at a random moment
            run_killed("b.bat");
            break;
        case 4:  // moved, then the undo killed at a random moment
            ASSERT_EQ(run("runbat", {"b.bat"}).status, 0);
            run_killed("b2.bat");
            break;
        case 3: {  // moved, then the undo stopped after some line
            ASSERT_EQ(run("runbat", {"b.bat"}).status, 0);
            run_part("b2.bat",
                     static_cast<size_t>(pick(crlf_lines(folder.read("b2.bat")).size() + 1)));
            break;
        }
    }
    if (::testing::Test::HasFatalFailure())
        return;
    e2e::run_result undone = run("runbat", {"b2.bat"});
    ASSERT_EQ(undone.status, 0) << undone.err;
    EXPECT_EQ(tree::first_difference(original, detailed(folder.path(), leave_out)), "");
}

// Each piece whole below its disc folder, under its own folders; the folders it was taken from
// stay at home, holding nothing but other such folders.
void split_case::check_moved(const tree::snapshot& original,
                             const std::map<std::string, int>& disc_of) {
    tree::snapshot expected;
    for (const auto& [path, what] : original) {
        std::string where;
        for (const auto& [piece, disc] : disc_of) {
            if (is_below(path, piece))
                where = std::to_string(disc) + "/" + path;
        }
        if (where.empty()) {
            expected[path] = "d";  // a folder split up: it stays, emptied of its pieces
            continue;
        }
        expected[where] = what;
        for (size_t slash = where.find('/'); slash != std::string::npos;
             slash = where.find('/', slash + 1)) {
            if (expected.count(where.substr(0, slash)) == 0)
                expected[where.substr(0, slash)] = "d";
        }
    }
    // Folders b.bat made have the mode of a new folder: compare kinds only for them.
    tree::snapshot seen = tree::take(folder.path(), leave_out);
    for (auto& [path, what] : expected) {
        if (what[0] == 'd')
            continue;
        auto it = seen.find(path);
        ASSERT_NE(it, seen.end()) << "missing after the move: " << path;
        EXPECT_EQ(what.substr(0, what.find(" mode ")), it->second) << path;
    }
    for (const auto& [path, what] : seen) {
        auto it = expected.find(path);
        EXPECT_NE(it, expected.end()) << "appeared after the move: " << path;
        if (it != expected.end()) {
            EXPECT_EQ(it->second[0] == 'd', what == "d") << path;
        }
    }
}

// Files of `size` bytes, sparse: large by size, cheap on the disk.
void sparse_file(const e2e::scratch_folder& f, const std::string& path, int64_t size) {
    f.write(path, "");
    ASSERT_EQ(truncate(f.at(path).c_str(), size), 0) << path;
}

// A small library: a folder that fits, one that does not with a sub-folder that does, and one
// whose file alone is larger than a disc of 20,000 bytes (sized in bytes).
void make_library(const e2e::scratch_folder& f) {
    for (const char* folder : {"fits", "2019", "2019/summer", "2019/winter", "video"})
        ASSERT_EQ(mkdir(f.at(folder).c_str(), 0755), 0);
    sparse_file(f, "fits/a", 3000);
    sparse_file(f, "2019/summer/a", 6000);
    sparse_file(f, "2019/summer/b", 6000);
    sparse_file(f, "2019/winter/a", 9000);
    sparse_file(f, "2019/winter/b", 9000);
    sparse_file(f, "2019/new year", 1000);
    sparse_file(f, "video/long", 30000);
    sparse_file(f, "video/short", 300);
}

TEST(split_weigher, folders_that_fit_stay_whole_and_the_rest_is_named_at_once) {
    e2e::scratch_folder f;
    make_library(f);
    ASSERT_EQ(e2e::run_program("dirscan", {}, f.path()).status, 0);
    f.write("sizelist.txt", "earlier\r\n");

    // Without -split: every entry that does not fit, with its size and the capacity; the old
    // list stays.
    e2e::run_result named = e2e::run_program("weigher", {"-fs", "bytes", "-b", "1", "-c", "20000"},
                                             f.path(), {"LC_ALL=C.UTF-8"});
    EXPECT_EQ(named.status, 1);
    for (const char* line : {"2019: ", "(31003 > 20000", "video: ", "(30301 > 20000"})
        EXPECT_NE(named.err.find(line), std::string::npos) << line << "\n" << named.err;
    EXPECT_EQ(named.err.find("fits"), std::string::npos) << named.err;
    EXPECT_EQ(f.read("sizelist.txt"), "earlier\r\n");

    // With it: 2019 by its entries, each whole where it fits; the file alone is still too large.
    e2e::run_result split =
        e2e::run_program("weigher", {"-fs", "bytes", "-b", "1", "-c", "20000", "-split"}, f.path(),
                         {"LC_ALL=C.UTF-8"});
    EXPECT_EQ(split.status, 1);
    EXPECT_NE(split.err.find("video/long: "), std::string::npos) << split.err;
    EXPECT_NE(split.err.find("(30001 > 20000"), std::string::npos) << split.err;
    EXPECT_EQ(split.err.find("2019"), std::string::npos) << split.err;
    EXPECT_EQ(f.read("sizelist.txt"), "earlier\r\n");

    sparse_file(f, "video/long", 3000);
    split =
        e2e::run_program("weigher", {"-fs", "bytes", "-b", "1", "-c", "20000", "-split"}, f.path());
    ASSERT_EQ(split.status, 0) << split.err;
    std::string list = f.read("sizelist.txt");
    // Each piece counts one block (here a byte) for each folder it needs around it.
    for (const char* line : {"2019/new year\r\n", "12002\t2019/summer\r\n",
                             "18002\t2019/winter\r\n", "3301\tvideo\r\n", "3001\tfits\r\n"})
        EXPECT_NE(list.find(line), std::string::npos) << line << "\n" << list;
}

// Where every entry fits, the capacity and -split change no byte of the list.
TEST(split_weigher, a_list_that_needs_no_split_is_as_before) {
    e2e::scratch_folder f;
    make_library(f);
    sparse_file(f, "video/long", 3000);
    ASSERT_EQ(e2e::run_program("dirscan", {}, f.path()).status, 0);
    for (const char* layout : {"bytes", "iso", "udf", "any"}) {
        SCOPED_TRACE(layout);
        ASSERT_EQ(e2e::run_program("weigher", {"-fs", layout}, f.path()).status, 0);
        std::string plain = f.read("sizelist.txt");
        e2e::run_result r =
            e2e::run_program("weigher", {"-fs", layout, "-c", "100000000", "-split"}, f.path());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(f.read("sizelist.txt"), plain);
    }
}

// With a capacity, weigher gathers every entry the chain cannot carry into one report: a name
// the move scripts refuse, an entry gone since the listing, one larger than a disc.
TEST(split_weigher, one_report_names_every_problem_before_anything_is_written) {
    e2e::scratch_folder f;
    f.write("fine.txt", "x");
    f.write("say \"hi\".txt", "quoted");
    sparse_file(f, "big.iso", 50000);
    f.write("filelist.txt",
            "fine.txt\r\n\r\ngone.txt\r\n\r\nsay \"hi\".txt\r\n\r\nbig.iso\r\n\r\n");
    e2e::run_result r = e2e::run_program("weigher", {"-fs", "bytes", "-c", "20000", "-split"},
                                         f.path(), {"LC_ALL=C.UTF-8"});
    EXPECT_EQ(r.status, 1);
    // The Windows build's console texts are Shift-JIS, and its file names cannot hold a double
    // quote: there only the names and figures are looked for.
    std::vector<std::string> lines = {"gone.txt: 調べられない", "say \"hi\".txt: 移動スクリプト",
                                      "big.iso: ディスクに入らないファイル(51200 > 20000",
                                      "ディスクに運べない項目がある"};
    if (e2e::under_runner())
        lines = {"gone.txt: ", "big.iso: ", "(51200 > 20000"};
    size_t at = 0;
    for (const std::string& line : lines) {
        size_t found = r.err.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << "\n" << r.err;
        at = found == std::string::npos ? at : found;
    }
    EXPECT_EQ(r.err.find("fine.txt"), std::string::npos) << r.err;
    EXPECT_FALSE(f.exists("sizelist.txt"));

    // Without a capacity weigher keeps its first-error behaviour: the missing entry alone.
    r = e2e::run_program("weigher", {"-fs", "bytes"}, f.path(), {"LC_ALL=C.UTF-8"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("gone.txt\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("big.iso"), std::string::npos) << r.err;
}

// In a terminal a program's error report waits for Enter; run by the chain it must not, since the
// chain script may run unattended. script(1) gives the programs a terminal.
TEST(split_chain, the_chain_never_waits_for_a_key) {
    if (e2e::under_runner())
        GTEST_SKIP() << "the shell scripts run natively";
    e2e::scratch_folder f;
    sparse_file(f, "big.iso", 50000);
    const std::string prompt = "[OK: Enter]";
    struct run_case {
        std::string command;
        bool waits;
    } cases[] = {
        {"'" + e2e::program_path("dirscan") + "' && '" + e2e::program_path("weigher") + "' -c 100",
         true},
        {"'" + e2e::program_path("all.sh") + "' -s 100", false},
    };
    for (const run_case& c : cases) {
        e2e::run_result r = e2e::run_command({"script", "-qec", c.command, "/dev/null"}, f.path());
        EXPECT_EQ(r.status, 1) << c.command;
        EXPECT_NE(r.out.find("big.iso"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find(prompt) != std::string::npos, c.waits) << c.command << "\n" << r.out;
    }
}

// The chain with --split, from the size list to the undo, on a medium given by its name.
TEST(split_chain, all_sh_splits_moves_and_undoes) {
    if (e2e::under_runner())
        GTEST_SKIP() << "the shell scripts run natively";
    e2e::scratch_folder f;
    const int64_t cd = 681084928;  // cd74
    for (const char* folder : {"Videos", "Videos/2020", "Music"})
        ASSERT_EQ(mkdir(f.at(folder).c_str(), 0755), 0);
    sparse_file(f, "Videos/one.mp4", cd / 2);
    sparse_file(f, "Videos/2020/two.mp4", cd / 3 * 2);
    sparse_file(f, "Videos/2020/three.mp4", cd / 3);
    sparse_file(f, "Music/a.mp3", 5000000);
    const tree::snapshot before = shapes(f.path());

    e2e::run_result refused = e2e::run_program("all.sh", {"-s", "cd74", "-t", "1"}, f.path());
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("Videos: "), std::string::npos) << refused.err;
    EXPECT_FALSE(f.exists("sizelist.txt"));
    EXPECT_FALSE(f.exists("b.bat"));

    e2e::run_result r = e2e::run_program("all.sh", {"--split", "-s", "cd74", "-t", "1"}, f.path());
    ASSERT_EQ(r.status, 0) << r.err;
    std::string c1 = f.read("c1.txt");
    for (const char* piece : {"Videos/one.mp4\r\n", "Videos/2020/two.mp4\r\n",
                              "Videos/2020/three.mp4\r\n", "Music\r\n"})
        EXPECT_NE(c1.find(piece), std::string::npos) << piece << c1;
    ASSERT_EQ(e2e::run_program("runbat", {"b.bat"}, f.path()).status, 0);
    EXPECT_TRUE(f.exists("Videos/2020"));
    EXPECT_FALSE(f.exists("Videos/one.mp4"));
    ASSERT_EQ(e2e::run_program("runbat", {"b2.bat"}, f.path()).status, 0);
    EXPECT_EQ(tree::first_difference(before, shapes(f.path())), "");
}

class split_property : public ::testing::TestWithParam<int> {};

TEST_P(split_property, pieces_fit_move_whole_and_come_back_exactly) {
    if (e2e::under_runner())
        GTEST_SKIP() << "runbat runs natively only";
    for (int i = 0; i < cases_per_shard(); ++i) {
        unsigned seed = static_cast<unsigned>(GetParam() * 1000 + i);
        SCOPED_TRACE("seed " + std::to_string(seed));
        split_case(seed).check();
        if (HasFailure())
            break;  // one seed that shows the fault is enough
    }
}

INSTANTIATE_TEST_SUITE_P(shard, split_property, ::testing::Range(0, shards));

}  // namespace
