// The chain moves people's files, so it is checked as a property over random folders: after
// dirscan, weigher, deal, movegen and runbat b.bat every entry sits in exactly one disc folder
// and each folder holds no more than the capacity; after runbat b2.bat the folder is exactly
// as it was. Each shard runs its own seeded cases, so a failure names the seed that shows it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "e2e.h"
#include "tree_snapshot.h"

namespace {

constexpr int shards = 8;
// KO_NOLOSS_CASES lowers the count where each program start is slow (the sanitizer build).
int cases_per_shard() {
    const char* value = std::getenv("KO_NOLOSS_CASES");
    return value != nullptr ? std::atoi(value) : 40;
}

// Pieces of names the chain must carry: shell-special characters, Japanese in UTF-8 and as raw
// Shift-JIS bytes, half-width kana.
const std::vector<std::string> name_pieces = {
    "a",
    "Track",
    " ",
    "%",
    "%%",
    "&",
    "!",
    "^",
    "(",
    ")",
    "(1)",
    "'",
    ",",
    ";",
    "=",
    "+",
    "~",
    "#",
    "-",
    "_",
    ".",
    ".mp3",
    ".txt",
    "\xe6\x97\xa5\xe6\x9c\xac",
    "\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88",
    "\x93\xfa\x96\x7b",
    "\x83\x65\x83\x58\x83\x67",
    "\xb1\xb2",
    "\x8c\xea",
    "x y",
    "7",
    "0",
    "%PATH%",
};

class random_folder {
  public:
    random_folder(unsigned seed, const std::string& root) : random(seed), root(root) {}

    void fill() {
        int entries = 1 + pick(8);
        for (int i = 0; i < entries; ++i) add_entry("", 0);
    }

  private:
    int pick(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }

    // A name no program of the chain refuses and the folder does not hold yet.
    std::string fresh_name(const std::string& folder) {
        for (;;) {
            std::string name;
            int pieces = 1 + pick(pick(10) == 0 ? 40 : 4);
            for (int i = 0; i < pieces; ++i) name += name_pieces[pick(name_pieces.size())];
            if (pick(8) == 0) {
                // Shift-JIS characters whose second byte is "\" (0x5C), kept apart from the
                // UTF-8 pieces, whose bytes read as Shift-JIS could swallow their first byte.
                const char* kanji[] = {"\x95\x5c", "\x83\x5c", "\x94\x5c"};
                name = std::string("a ") + kanji[pick(3)] + "%" + kanji[pick(3)] + ".txt";
            }
            if (name.size() > 200)
                name.resize(200);
            bool plain_number = name.find_first_not_of("0123456789") == std::string::npos;
            bool blank_first = name[0] == ' ';
            bool system_name = tree::chain_files().count(name) != 0;
            if (name == "." || name == ".." || plain_number || blank_first || system_name)
                continue;
            if (!used[folder].insert(name).second)
                continue;
            return name;
        }
    }

    void add_entry(const std::string& folder, int depth) {
        std::string name = fresh_name(folder);
        std::string path = root + "/" + folder + name;
        int kind = pick(10);
        if (kind < 7 || depth >= 2) {
            write_file(path);
        } else if (kind < 9) {
            mkdir(path.c_str(), 0755);
            int children = pick(4);  // empty folders too
            for (int i = 0; i < children; ++i) add_entry(folder + name + "/", depth + 1);
        } else {
            const char* targets[] = {"a", "../outside", "missing target", "."};
            if (symlink(targets[pick(4)], path.c_str()) != 0)
                ADD_FAILURE() << "symlink " << path;
        }
    }

    void write_file(const std::string& path) {
        int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        ASSERT_GE(fd, 0) << path;
        int size = pick(4) == 0 ? 0 : pick(5000);
        std::string bytes(static_cast<size_t>(size), '\0');
        for (char& b : bytes) b = static_cast<char>(random());
        if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            ADD_FAILURE() << "write " << path;
        // Now and then a sparse tail: large by size, cheap on the disk.
        if (pick(8) == 0 && ftruncate(fd, size + 1 + pick(3 << 20)) != 0)
            ADD_FAILURE() << "truncate " << path;
        close(fd);
    }

    std::mt19937 random;
    std::string root;
    std::map<std::string, std::set<std::string>> used;
};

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

// Name -> size, from the size list weigher wrote (size, a tab, the name).
std::map<std::string, int64_t> size_list_sizes(const std::string& text) {
    std::map<std::string, int64_t> sizes;
    for (const std::string& line : crlf_lines(text)) {
        size_t tab = line.find('\t');
        if (tab != std::string::npos)
            sizes[line.substr(tab + 1)] = std::stoll(line.substr(0, tab));
    }
    return sizes;
}

// The bytes an entry holds at the least: its files' sizes and its links' own lengths.
int64_t bytes_below(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return 0;
    if (!S_ISDIR(st.st_mode))
        return st.st_size;
    int64_t total = 0;
    for (const std::string& name : tree::names_in(path)) total += bytes_below(path + "/" + name);
    return total;
}

struct chain_case {
    unsigned seed;
    e2e::scratch_folder folder;
    std::mt19937 random;
    explicit chain_case(unsigned seed) : seed(seed), random(seed ^ 0x5eedU) {}
    int pick(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }

    e2e::run_result run(const std::string& program, const std::vector<std::string>& args = {}) {
        return e2e::run_program(program, args, folder.path());
    }
    void check();
};

void chain_case::check() {
    random_folder(seed, folder.path()).fill();
    const tree::snapshot original = tree::take(folder.path());
    const std::set<std::string> entries = tree::names_in(folder.path());

    ASSERT_EQ(run("dirscan").status, 0);
    const char* blocks[] = {"1", "512", "2048"};
    e2e::run_result weighed = run("weigher", {"-b", blocks[pick(3)]});
    ASSERT_EQ(weighed.status, 0) << weighed.err;
    std::map<std::string, int64_t> sizes = size_list_sizes(folder.read("sizelist.txt"));
    int64_t largest = 0;
    for (const std::string& name : entries) {
        ASSERT_EQ(sizes.count(name), 1u) << "not weighed: " << name;
        EXPECT_GE(sizes[name], bytes_below(folder.at(name))) << "weighed short: " << name;
        largest = std::max(largest, sizes[name]);
    }

    // One case in eight has a disc smaller than its largest entry: deal must refuse it.
    bool too_small = pick(8) == 0 && largest > 0;
    // -s 0 is no capacity at all (deal shows its usage): a folder of empty files gets 1.
    int64_t capacity = too_small ? largest - 1 : largest + pick(3) * (largest / 2 + 1);
    if (capacity == 0)
        capacity = 1;
    std::vector<std::string> args = {"-s", std::to_string(capacity), "-t", "0"};
    if (pick(2) == 0)
        args.insert(args.end(), {"-tc", std::to_string(pick(4))});
    if (pick(3) == 0)
        args.insert(args.end(), {"-e", pick(2) == 0 ? "auto" : "100"});
    if (pick(4) == 0)
        args.insert(args.end(), {"-l", std::to_string(1 + pick(8))});
    e2e::run_result dealt = run("deal", args);
    if (too_small) {
        EXPECT_EQ(dealt.status, 1) << dealt.out;
        EXPECT_FALSE(folder.exists("c1.txt"));
        EXPECT_EQ(tree::first_difference(original, tree::take(folder.path(), tree::chain_files())),
                  "");
        return;
    }
    ASSERT_EQ(dealt.status, 0) << dealt.out << dealt.err;
    ASSERT_EQ(run("movegen").status, 0);

    // Where c1.txt puts each entry, and what each disc folder holds by weigher's measure.
    std::map<std::string, std::string> disc_of;
    std::map<std::string, int64_t> disc_total;
    int disc = 0;
    for (const std::string& line : crlf_lines(folder.read("c1.txt"))) {
        if (line.empty()) {
            ++disc;
            continue;
        }
        ASSERT_EQ(entries.count(line), 1u) << "c1.txt names a stranger: " << line;
        ASSERT_TRUE(disc_of.emplace(line, std::to_string(disc)).second) << "listed twice: " << line;
        disc_total[std::to_string(disc)] += sizes[line];
    }
    ASSERT_EQ(disc_of.size(), entries.size()) << "an entry is on no disc";
    for (const auto& [folder_name, total] : disc_total) EXPECT_LE(total, capacity) << folder_name;

    e2e::run_result moved = run("runbat", {"b.bat"});
    ASSERT_EQ(moved.status, 0) << moved.err;
    tree::snapshot expected;
    for (const auto& [path, what] : original) {
        std::string top = path.substr(0, path.find('/'));
        expected[disc_of[top]] = "d";
        expected[disc_of[top] + "/" + path] = what;
    }
    ASSERT_EQ(tree::first_difference(expected, tree::take(folder.path(), tree::chain_files())), "");

    e2e::run_result undone = run("runbat", {"b2.bat"});
    ASSERT_EQ(undone.status, 0) << undone.err;
    EXPECT_EQ(tree::first_difference(original, tree::take(folder.path(), tree::chain_files())), "");
}

class noloss : public ::testing::TestWithParam<int> {};

TEST_P(noloss, every_entry_moved_once_and_undone_exactly) {
    if (e2e::under_runner())
        GTEST_SKIP() << "runbat runs natively only";
    for (int i = 0; i < cases_per_shard(); ++i) {
        unsigned seed = static_cast<unsigned>(GetParam() * 1000 + i);
        SCOPED_TRACE("seed " + std::to_string(seed));
        chain_case c(seed);
        c.check();
        if (HasFailure())
            break;  // one seed that shows the fault is enough
    }
}

INSTANTIATE_TEST_SUITE_P(shard, noloss, ::testing::Range(0, shards));

}  // namespace
