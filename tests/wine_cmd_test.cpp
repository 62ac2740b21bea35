// The scripts under the real command interpreter: the b.bat and b2.bat that movegen.exe writes,
// and the chain scripts all.bat and all_cd80.bat, run by Wine's cmd. Wine runs in code page 932,
// so a Shift-JIS name in a script is the file whose Linux name is the same text in UTF-8; the
// native runner (runbat) works on the raw Shift-JIS bytes instead. Both must end alike.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "chain_layout_cases.h"
#include "e2e.h"
#include "texts.h"
#include "tree_snapshot.h"

namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr ? v : "";
}

// Runs argv in `cwd` with standard input from /dev/null, under a time limit.
e2e::run_result run(std::vector<std::string> argv, const std::string& cwd) {
    argv.insert(argv.begin(), {"timeout", "-k", "5", "120"});
    char out_name[] = "/tmp/wine-out-XXXXXX";
    char err_name[] = "/tmp/wine-err-XXXXXX";
    int out_fd = mkstemp(out_name);
    int err_fd = mkstemp(err_name);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(open("/dev/null", O_RDONLY), 0);
        dup2(out_fd, 1);
        dup2(err_fd, 2);
        if (chdir(cwd.c_str()) != 0)
            _exit(126);
        std::vector<char*> raw;
        for (std::string& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);
        execvp(raw[0], raw.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    close(out_fd);
    close(err_fd);
    e2e::run_result r{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
                      tree::file_bytes(out_name), tree::file_bytes(err_name)};
    unlink(out_name);
    unlink(err_name);
    return r;
}

// A Linux path as Wine's programs name it: drive Z: is the root.
std::string windows_path(std::string path) {
    for (char& c : path) c = c == '/' ? '\\' : c;
    return "Z:" + path;
}

e2e::run_result wine_cmd(const std::string& script, const std::vector<std::string>& args,
                         const std::string& cwd) {
    std::vector<std::string> argv = {env("KO_RUNNER"), "cmd", "/c", script};
    argv.insert(argv.end(), args.begin(), args.end());
    return run(argv, cwd);
}

e2e::run_result windows_program(const std::string& name, const std::string& cwd) {
    return run({env("KO_RUNNER"), env("KO_PROGRAMS") + "/" + name + ".exe"}, cwd);
}

e2e::run_result native_program(const std::string& name, const std::vector<std::string>& args,
                               const std::string& cwd) {
    std::vector<std::string> argv = {env("KO_NATIVE_PROGRAMS") + "/" + name};
    argv.insert(argv.end(), args.begin(), args.end());
    return run(argv, cwd);
}

std::string sjis(const std::string& utf8) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    std::string in = utf8, out(utf8.size() * 2 + 4, '\0');
    char* src = in.data();
    char* dst = out.data();
    size_t src_left = in.size(), dst_left = out.size();
    size_t done = iconv(cd, &src, &src_left, &dst, &dst_left);
    iconv_close(cd);
    EXPECT_NE(done, static_cast<size_t>(-1)) << "no Shift-JIS form for " << utf8;
    return out.substr(0, out.size() - dst_left);
}

// Wine's side of a folder as the native side holds it: every path in Shift-JIS.
tree::snapshot in_sjis(const tree::snapshot& utf8_tree) {
    tree::snapshot s;
    for (const auto& [path, what] : utf8_tree) s[sjis(path)] = what;
    return s;
}

struct entry {
    std::string name;  // UTF-8; the native folder gets its Shift-JIS bytes
    std::string bytes;
    bool folder;
};

// Makes the entries in `f`, with names in Shift-JIS when `raw_sjis`, else in UTF-8.
void make_entries(const e2e::scratch_folder& f, const std::vector<entry>& entries, bool raw_sjis) {
    for (const entry& e : entries) {
        std::string name = raw_sjis ? sjis(e.name) : e.name;
        if (e.folder) {
            ASSERT_EQ(mkdir(f.at(name).c_str(), 0777), 0) << e.name;
            f.write(name + "/" + (raw_sjis ? sjis("中身.txt") : "中身.txt"), e.bytes);
        } else {
            f.write(name, e.bytes);
        }
    }
}

// Shift-JIS characters whose second byte is 0x5C, the byte of "\\": cmd reads the script in
// code page 932 and so takes them as characters, not as separators.
TEST(wine_cmd, second_bytes_0x5c_move_and_come_back) {
    e2e::scratch_folder windows;
    make_entries(windows, {{"ソ表.txt", "so hyo", false}, {"能力", "ability", true}}, false);
    windows.write("c1.txt", sjis("ソ表.txt") + "\r\n\r\n" + sjis("能力") + "\r\n\r\n");
    const tree::snapshot before = tree::take(windows.path(), tree::chain_files());
    ASSERT_EQ(windows_program("movegen", windows.path()).status, 0);
    EXPECT_EQ(windows.read("b.bat"), "mkdir 0\r\nmove \"" + sjis("ソ表.txt") +
                                         "\" 0\r\nmkdir 1\r\n" + "move \"" + sjis("能力") +
                                         "\" 1\r\n");
    ASSERT_EQ(wine_cmd("b.bat", {}, windows.path()).status, 0);
    tree::snapshot moved = tree::take(windows.path(), tree::chain_files());
    EXPECT_EQ(moved["0/ソ表.txt"], "f:so hyo");
    EXPECT_EQ(moved["1/能力/中身.txt"], "f:ability");
    ASSERT_EQ(wine_cmd("b2.bat", {}, windows.path()).status, 0);
    EXPECT_EQ(tree::first_difference(before, tree::take(windows.path(), tree::chain_files())), "");
}

// Awkward names for the interpreter: spaces, "%" that must not expand, cmd's own special
// characters inside the quotes, Japanese text, an empty file and a folder.
const std::vector<entry> awkward_entries = {
    {"a.txt", "alpha", false},
    {"b%1.txt", "percent", false},
    {"c d.txt", "space", false},
    {"日本語の名前.txt", "japanese", false},
    {"%PATH%.txt", "not a variable", false},
    {"100%% done", "two percent signs", false},
    {"R&D ^1 (x).txt", "operators", false},
    {"empty.dat", "", false},
    {"sub dir", "inside", true},
    {"ソ表.txt", "0x5C second bytes", false},
};

// Three discs, each line in Shift-JIS, each disc closed by an empty line.
std::string awkward_c1() {
    const std::vector<std::vector<std::string>> discs = {
        {"a.txt", "日本語の名前.txt", "sub dir"},
        {"b%1.txt", "c d.txt", "%PATH%.txt"},
        {"100%% done", "R&D ^1 (x).txt", "empty.dat"}};
    std::string c1;
    for (const auto& disc : discs) {
        for (const std::string& name : disc) c1 += sjis(name) + "\r\n";
        c1 += "\r\n";
    }
    return c1;
}

TEST(wine_cmd, move_and_undo_scripts_end_as_with_runbat) {
    e2e::scratch_folder native, windows;
    make_entries(native, awkward_entries, true);
    make_entries(windows, awkward_entries, false);
    native.write("c1.txt", awkward_c1());
    windows.write("c1.txt", awkward_c1());

    ASSERT_EQ(native_program("movegen", {}, native.path()).status, 0);
    e2e::run_result made = windows_program("movegen", windows.path());
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(windows.read("b.bat"), native.read("b.bat"));
    EXPECT_EQ(windows.read("b2.bat"), native.read("b2.bat"));
    const tree::snapshot before = tree::take(native.path());
    ASSERT_EQ(tree::first_difference(in_sjis(tree::take(windows.path())), before), "");

    e2e::run_result moved = native_program("runbat", {"b.bat"}, native.path());
    ASSERT_EQ(moved.status, 0) << moved.err;
    e2e::run_result cmd_moved = wine_cmd("b.bat", {}, windows.path());
    EXPECT_EQ(cmd_moved.status, 0) << cmd_moved.err;
    tree::snapshot after_move = tree::take(native.path());
    EXPECT_EQ(tree::first_difference(in_sjis(tree::take(windows.path())), after_move), "");
    EXPECT_EQ(after_move["0/" + sjis("日本語の名前.txt")], "f:japanese");
    EXPECT_EQ(after_move["1/%PATH%.txt"], "f:not a variable");
    EXPECT_EQ(after_move["2/100%% done"], "f:two percent signs");
    EXPECT_EQ(after_move["0/sub dir/" + sjis("中身.txt")], "f:inside");

    ASSERT_EQ(native_program("runbat", {"b2.bat"}, native.path()).status, 0);
    e2e::run_result cmd_back = wine_cmd("b2.bat", {}, windows.path());
    EXPECT_EQ(cmd_back.status, 0) << cmd_back.err;
    EXPECT_EQ(tree::first_difference(before, tree::take(native.path())), "");
    EXPECT_EQ(tree::first_difference(before, in_sjis(tree::take(windows.path()))), "");
}

// Where disc `disc` of c1.txt sends each name: the disc folders, numbered from 0.
std::vector<std::set<std::string>> discs_of(const std::string& c1) {
    std::vector<std::set<std::string>> discs(1);
    size_t start = 0;
    while (start < c1.size()) {
        size_t end = c1.find("\r\n", start);
        if (end == std::string::npos)
            end = c1.size();
        std::string line = c1.substr(start, end - start);
        if (line.empty()) {
            discs.emplace_back();
        } else {
            discs.back().insert(line);
        }
        start = end + 2;
    }
    if (discs.back().empty())
        discs.pop_back();
    return discs;
}

std::string chain_script(const std::string& name) {
    return windows_path(env("KO_PROGRAMS") + "/" + name);
}

// Sizes that weigher rounds up to whole 2048-byte blocks: 4, 3, 3 and 2 blocks (the folder: one
// for itself, one for its file). On discs of 5 blocks the best packing fills 5, 4 and 3 blocks: no
// two discs tie, so the order of the discs does not rest on how the C library's qsort orders equal
// elements.
const std::vector<entry> sized_entries = {
    {"one.bin", std::string(8000, 'a'), false},
    {"two two.bin", std::string(5000, 'b'), false},
    {"三.bin", std::string(6000, 'c'), false},
    {"4% folder", std::string(1000, 'd'), true},
};

TEST(wine_cmd, all_bat_runs_the_chain_like_the_native_programs) {
    e2e::scratch_folder windows;
    make_entries(windows, sized_entries, false);
    const tree::snapshot before = tree::take(windows.path());
    // Sized by bytes in whole blocks, as the packing above reckons.
    e2e::run_result chain =
        wine_cmd(chain_script("all.bat"), {"--fs", "bytes", "-s", "10240"}, windows.path());
    ASSERT_EQ(chain.status, 0) << chain.err;

    // The listing holds every entry once; Wine lists a folder sorted, so only the set counts.
    std::set<std::string> listed;
    for (const auto& disc : discs_of(windows.read("filelist.txt"))) {
        for (const std::string& name : disc) EXPECT_TRUE(listed.insert(name).second) << name;
    }
    std::set<std::string> expected;
    for (const entry& e : sized_entries) expected.insert(sjis(e.name));
    EXPECT_EQ(listed, expected);

    // From the same size list the native deal and movegen give the same bytes.
    e2e::scratch_folder native;
    native.write("sizelist.txt", windows.read("sizelist.txt"));
    ASSERT_EQ(native_program("deal", {"-s", "10240"}, native.path()).status, 0);
    ASSERT_EQ(native_program("movegen", {}, native.path()).status, 0);
    for (const char* file : {"c1.txt", "c2.txt", "b.bat", "b2.bat"}) {
        EXPECT_EQ(windows.read(file), native.read(file)) << file;
    }

    // The move script puts every entry in the folder of its disc, and the undo script brings
    // the folder back as it was.
    ASSERT_EQ(wine_cmd("b.bat", {}, windows.path()).status, 0);
    tree::snapshot moved = in_sjis(tree::take(windows.path(), tree::chain_files()));
    std::vector<std::set<std::string>> discs = discs_of(windows.read("c1.txt"));
    ASSERT_EQ(discs.size(), 3u);
    size_t placed = 0;
    for (size_t d = 0; d < discs.size(); ++d) {
        for (const std::string& name : discs[d]) {
            EXPECT_EQ(moved.count(std::to_string(d) + "/" + name), 1u) << d << " " << name;
            ++placed;
        }
    }
    EXPECT_EQ(placed, sized_entries.size());
    ASSERT_EQ(wine_cmd("b2.bat", {}, windows.path()).status, 0);
    EXPECT_EQ(tree::first_difference(before, tree::take(windows.path(), tree::chain_files())), "");
}

// all.bat --catalog as all.sh --catalog: the same room kept free on each disc for the catalog
// and SHA256SUMS, each entry's lines of SHA256SUMS in its size, and deal packing onto the
// capacity less the room (a figure beyond cmd's 31-bit sums); all_cd80.bat passes it on.
// Without a capacity to take the room from, or with a room larger than a disc, nothing is
// packed.
TEST(wine_cmd, chain_scripts_keep_the_catalogs_room_as_the_shell_scripts_do) {
    const std::vector<entry> entries = {
        {"one.bin", std::string(8000, 'a'), false},
        {"two two.bin", std::string(5000, 'b'), false},
        {"4% folder", std::string(1000, 'd'), true},
    };
    struct row {
        const char* script;
        std::vector<std::string> args;
        int64_t capacity;
    } rows[] = {
        {"all", {"--catalog", "--fs", "bytes", "-s", "40960"}, 40960},
        {"all", {"--fs", "bytes", "--catalog", "-t", "1", "-s", "bd50"}, 50049730560},
        {"all_cd80", {"--catalog", "--fs", "bytes"}, 736014336},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.script) + " " + r.args[r.args.size() - 1]);
        e2e::scratch_folder windows, native;
        make_entries(windows, entries, false);
        make_entries(native, entries, true);  // the names Wine's programs see
        e2e::run_result bat =
            wine_cmd(chain_script(std::string(r.script) + ".bat"), r.args, windows.path());
        ASSERT_EQ(bat.status, 0) << bat.out << bat.err;
        e2e::run_result sh = native_program(std::string(r.script) + ".sh", r.args, native.path());
        ASSERT_EQ(sh.status, 0) << sh.err;
        const std::string kept = " bytes kept free on each disc for the catalog and SHA256SUMS";
        size_t at = sh.err.find(kept);
        ASSERT_NE(at, std::string::npos) << sh.err;
        std::string room =
            sh.err.substr(sh.err.rfind(' ', at - 1) + 1, at - sh.err.rfind(' ', at - 1) - 1);
        EXPECT_NE(bat.err.find("all.bat: " + room + kept), std::string::npos) << bat.err;
        std::multiset<std::string> bat_sizes, sh_sizes;
        for (const auto& disc : discs_of(windows.read("sizelist.txt")))
            bat_sizes.insert(disc.begin(), disc.end());
        for (const auto& disc : discs_of(native.read("sizelist.txt")))
            sh_sizes.insert(disc.begin(), disc.end());
        EXPECT_EQ(bat_sizes, sh_sizes);
        // deal was told the capacity less the room: the native deal gives the same discs so.
        e2e::scratch_folder again;
        again.write("sizelist.txt", windows.read("sizelist.txt"));
        std::string left = std::to_string(r.capacity - std::stoll(room));
        ASSERT_EQ(native_program("deal", {"-s", left, "-t", "1"}, again.path()).status, 0);
        EXPECT_EQ(windows.read("c1.txt"), again.read("c1.txt"));
        EXPECT_EQ(windows.read("c2.txt"), again.read("c2.txt"));
    }
    struct refusal {
        std::vector<std::string> args;
        int status;
        const char* says;
    } refusals[] = {
        {{"--catalog", "-m", "cd74"}, 2, "--catalog: the -s given is neither bytes"},
        {{"--catalog", "--fs", "bytes", "-s", "10240"}, 1, "more room than a disc holds"},
    };
    for (const refusal& r : refusals) {
        SCOPED_TRACE(r.says);
        e2e::scratch_folder windows;
        make_entries(windows, entries, false);
        e2e::run_result bat = wine_cmd(chain_script("all.bat"), r.args, windows.path());
        EXPECT_EQ(bat.status, r.status) << bat.out << bat.err;
        EXPECT_NE(bat.err.find(r.says), std::string::npos) << bat.err;
        EXPECT_FALSE(windows.exists("sizelist.txt"));
        EXPECT_FALSE(windows.exists("c1.txt"));
    }
}

// all.bat records the desktop's files in .discdeal\\exclude, and weigher.exe leaves them out
// below the entries: a folder with clutter inside is sized as its clean twin; --keep-clutter
// records nothing and sizes it all.
TEST(wine_cmd, all_bat_leaves_the_clutter_out_below_the_entries) {
    const std::vector<entry> clean = {{"album", std::string(5000, 'a'), true},
                                      {"one.bin", "1", false}};
    e2e::scratch_folder plain, cluttered, kept;
    for (const e2e::scratch_folder* f : {&plain, &cluttered, &kept}) make_entries(*f, clean, false);
    for (const e2e::scratch_folder* f : {&cluttered, &kept}) {
        f->write("album/.DS_Store", std::string(9000, 'x'));
        f->write("album/Thumbs.db", std::string(3000, 't'));
    }
    const std::vector<std::string> args = {"--fs", "bytes", "-s", "100000"};
    for (const e2e::scratch_folder* f : {&plain, &cluttered})
        ASSERT_EQ(wine_cmd(chain_script("all.bat"), args, f->path()).status, 0);
    EXPECT_EQ(cluttered.read(".discdeal/exclude"),
              ".DS_Store\r\nThumbs.db\r\ndesktop.ini\r\n._*\r\n");
    EXPECT_EQ(cluttered.read(".discdeal/charset"), "");  // names sized in their widest form
    EXPECT_EQ(cluttered.read("sizelist.txt"), plain.read("sizelist.txt"));
    std::vector<std::string> keeping = args;
    keeping.insert(keeping.begin(), "--keep-clutter");
    ASSERT_EQ(wine_cmd(chain_script("all.bat"), keeping, kept.path()).status, 0);
    EXPECT_EQ(kept.read(".discdeal/exclude"), "");
    EXPECT_NE(kept.read("sizelist.txt"), plain.read("sizelist.txt"));
}

struct stop_case {
    const char* name;
    const char* script;
    std::vector<std::string> args;
    int64_t big_file;  // bytes of a sparse file larger than a disc
};

class wine_chain_stop : public ::testing::TestWithParam<stop_case> {};

// An entry larger than a disc stops weigher, which names it, before the size list is written; the
// chain ends with status 1, and the error report, with no box to show under Wine's test set-up,
// is on standard error.
TEST_P(wine_chain_stop, a_failing_program_ends_the_chain) {
    const stop_case& c = GetParam();
    e2e::scratch_folder windows;
    windows.write("small.txt", "x");
    windows.write("big.iso", "");
    ASSERT_EQ(truncate(windows.at("big.iso").c_str(), c.big_file), 0);
    e2e::run_result chain = wine_cmd(chain_script(c.script), c.args, windows.path());
    EXPECT_EQ(chain.status, 1) << chain.out << chain.err;
    EXPECT_FALSE(windows.exists("sizelist.txt"));
    EXPECT_FALSE(windows.exists("c1.txt"));
    EXPECT_FALSE(windows.exists("b.bat"));
    EXPECT_FALSE(windows.exists("b2.bat"));
    EXPECT_NE(chain.err.find("big.iso: "), std::string::npos) << chain.err;
    EXPECT_NE(chain.err.find(texts::cannot_carry.sjis), std::string::npos) << chain.err;
}

INSTANTIATE_TEST_SUITE_P(
    cases, wine_chain_stop,
    ::testing::Values(stop_case{"dvd_chain", "all.bat", {"-s", "4096"}, 5000},
                      stop_case{"cd_chain_through_call", "all_cd80.bat", {}, 800000000}),
    [](const ::testing::TestParamInfo<stop_case>& info) { return info.param.name; });

// Entries taken out of folders too large for a disc: b.bat makes their folders inside the disc
// folders and b2.bat takes them back, under Wine's cmd as under runbat, names with spaces, "%",
// cmd's operators and Shift-JIS characters ending in 0x5C included.
TEST(wine_cmd, paths_move_and_come_back_as_with_runbat) {
    const std::vector<std::string> folders = {"年 2019", "年 2019/ソ表 (1)", "年 2019/a&b %x%"};
    const std::vector<std::string> files = {"年 2019/ソ表 (1)/一.jpg", "年 2019/ソ表 (1)/二.jpg",
                                            "年 2019/a&b %x%/c d", "年 2019/top.txt"};
    e2e::scratch_folder native, windows;
    for (const std::string& folder : folders) {
        ASSERT_EQ(mkdir(native.at(sjis(folder)).c_str(), 0777), 0);
        ASSERT_EQ(mkdir(windows.at(folder).c_str(), 0777), 0);
    }
    for (const std::string& file : files) {
        native.write(sjis(file), file);
        windows.write(file, file);
    }
    // Two discs: the folder's shape is kept on each.
    std::string c1 = sjis(
        "年 2019/ソ表 (1)/一.jpg\r\n年 2019/top.txt\r\n\r\n"
        "年 2019/ソ表 (1)/二.jpg\r\n年 2019/a&b %x%/c d\r\n\r\n");
    native.write("c1.txt", c1);
    windows.write("c1.txt", c1);
    ASSERT_EQ(native_program("movegen", {}, native.path()).status, 0);
    ASSERT_EQ(windows_program("movegen", windows.path()).status, 0);
    EXPECT_EQ(windows.read("b.bat"), native.read("b.bat"));
    EXPECT_EQ(windows.read("b2.bat"), native.read("b2.bat"));
    const tree::snapshot before = tree::take(native.path(), tree::chain_files());

    ASSERT_EQ(native_program("runbat", {"b.bat"}, native.path()).status, 0);
    e2e::run_result moved = wine_cmd("b.bat", {}, windows.path());
    EXPECT_EQ(moved.status, 0) << moved.out << moved.err;
    tree::snapshot after_move = tree::take(native.path(), tree::chain_files());
    EXPECT_EQ(tree::first_difference(in_sjis(tree::take(windows.path(), tree::chain_files())),
                                     after_move),
              "");
    EXPECT_EQ(after_move["1/" + sjis("年 2019/a&b %x%/c d")], "f:年 2019/a&b %x%/c d");
    EXPECT_EQ(after_move.count(sjis("年 2019/ソ表 (1)")), 1u);  // the folders stay at home

    ASSERT_EQ(native_program("runbat", {"b2.bat"}, native.path()).status, 0);
    e2e::run_result back = wine_cmd("b2.bat", {}, windows.path());
    EXPECT_EQ(back.status, 0) << back.out << back.err;
    EXPECT_EQ(tree::first_difference(before, tree::take(native.path(), tree::chain_files())), "");
    EXPECT_EQ(
        tree::first_difference(before, in_sjis(tree::take(windows.path(), tree::chain_files()))),
        "");
}

// all.bat with --split, the capacity given by a medium's name: from the listing to the undo.
TEST(wine_cmd, all_bat_splits_a_folder_larger_than_a_disc) {
    e2e::scratch_folder windows;
    const int64_t cd = 681084928;  // cd74
    ASSERT_EQ(mkdir(windows.at("Videos").c_str(), 0777), 0);
    for (const char* name : {"Videos/one.mp4", "Videos/two.mp4"}) {
        windows.write(name, "");
        ASSERT_EQ(truncate(windows.at(name).c_str(), cd / 3 * 2), 0);
    }
    windows.write("small.txt", "x");
    e2e::run_result refused = wine_cmd(chain_script("all.bat"), {"-s", "cd74"}, windows.path());
    EXPECT_EQ(refused.status, 1) << refused.out << refused.err;
    EXPECT_NE(refused.err.find("Videos: "), std::string::npos) << refused.err;
    EXPECT_FALSE(windows.exists("sizelist.txt"));

    e2e::run_result chain =
        wine_cmd(chain_script("all.bat"), {"--split", "-s", "cd74", "-t", "1"}, windows.path());
    ASSERT_EQ(chain.status, 0) << chain.out << chain.err;
    std::string c1 = windows.read("c1.txt");
    EXPECT_NE(c1.find("Videos/one.mp4\r\n"), std::string::npos) << c1;
    EXPECT_NE(c1.find("Videos/two.mp4\r\n"), std::string::npos) << c1;
    ASSERT_EQ(wine_cmd("b.bat", {}, windows.path()).status, 0);
    EXPECT_FALSE(windows.exists("Videos/one.mp4"));
    ASSERT_EQ(wine_cmd("b2.bat", {}, windows.path()).status, 0);
    EXPECT_TRUE(windows.exists("Videos/one.mp4"));
    EXPECT_TRUE(windows.exists("Videos/two.mp4"));
    EXPECT_FALSE(windows.exists("0"));
    EXPECT_FALSE(windows.exists("1"));
}

// all.bat and all_cd80.bat beside stand-ins for the programs: a leading "--fs LAYOUT" goes to
// weigher and every other argument to deal, as with the shell scripts.
TEST(wine_cmd, chain_scripts_give_the_layout_to_weigher_and_the_rest_to_deal) {
    e2e::scratch_folder bin;
    const std::string stand_in = env("KO_PROGRAMS") + "/../test_programs/args_log.exe";
    for (const char* script : {"all.bat", "all_cd80.bat"}) {
        bin.write(script, tree::file_bytes(env("KO_PROGRAMS") + "/" + script));
    }
    for (const char* program : {"dirscan", "weigher", "deal", "movegen"}) {
        bin.write(std::string(program) + ".exe", tree::file_bytes(stand_in));
    }
    for (const chain_layout::script_case& c : chain_layout::cases()) {
        SCOPED_TRACE(c.title);
        e2e::scratch_folder f;
        e2e::run_result r =
            wine_cmd(windows_path(bin.at(std::string(c.script) + ".bat")), c.args, f.path());
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        std::string log = f.exists("args.log") ? f.read("args.log") : "";
        EXPECT_EQ(chain_layout::calls_in_log(log), c.calls) << log;
    }
}

}  // namespace

namespace {

// all.bat --cut: a file larger than a disc goes as pieces, join.bat joins them under cmd from
// one folder, and cutter.exe join after b2.bat gives the file back byte for byte.
TEST(wine_cmd, all_bat_cuts_a_file_larger_than_a_disc_and_joins_it_again) {
    e2e::scratch_folder windows;
    std::string bytes(3 * 1024 * 1024 + 5, '\0');
    uint32_t x = 1;
    for (char& c : bytes) {
        x = x * 1103515245 + 12345;
        c = static_cast<char>(x >> 16);
    }
    windows.write("big.bin", bytes);
    windows.write("small.txt", "x");
    e2e::run_result chain =
        wine_cmd(chain_script("all.bat"), {"--cut", "-s", "1048576", "-t", "1"}, windows.path());
    ASSERT_EQ(chain.status, 0) << chain.out << chain.err;
    EXPECT_NE(windows.read("c1.txt").find("big.bin.part04of04\r\n"), std::string::npos);
    EXPECT_FALSE(windows.exists("big.bin"));

    ASSERT_EQ(mkdir(windows.at("flat").c_str(), 0777), 0);
    for (const char* piece :
         {"big.bin.part01of04", "big.bin.part02of04", "big.bin.part03of04",
          "big.bin.part04of04/big.bin.part04of04", "big.bin.part04of04/join.bat"})
        windows.write(std::string("flat/") +
                          (std::strrchr(piece, '/') ? std::strrchr(piece, '/') + 1 : piece),
                      windows.read(piece));
    e2e::run_result joined = wine_cmd("join.bat", {}, windows.at("flat"));
    EXPECT_EQ(joined.status, 0) << joined.out << joined.err;
    EXPECT_TRUE(windows.read("flat/big.bin") == bytes);
    // The pieces beside the last piece's folder, as on the discs' roots copied into one.
    ASSERT_EQ(mkdir(windows.at("out").c_str(), 0777), 0);
    e2e::run_result beside =
        wine_cmd(windows_path(windows.at("big.bin.part04of04/join.bat")), {}, windows.at("out"));
    EXPECT_EQ(beside.status, 0) << beside.out << beside.err;
    EXPECT_TRUE(windows.read("out/big.bin") == bytes);

    ASSERT_EQ(wine_cmd("b.bat", {}, windows.path()).status, 0);
    ASSERT_EQ(wine_cmd("b2.bat", {}, windows.path()).status, 0);
    e2e::run_result join =
        run({env("KO_RUNNER"), env("KO_PROGRAMS") + "/cutter.exe", "join"}, windows.path());
    ASSERT_EQ(join.status, 0) << join.out << join.err;
    EXPECT_TRUE(windows.read("big.bin") == bytes);
    EXPECT_FALSE(windows.exists("big.bin.part01of04"));
    EXPECT_FALSE(windows.exists("big.bin.part04of04"));
}

}  // namespace
