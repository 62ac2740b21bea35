// Every disc folder the chain makes must fit its disc as the real image builders write it. Over
// seeded random trees (big folders, long Japanese names in UTF-8 and Shift-JIS, deep nesting,
// empty files, sparse files over 4 GiB, links), packed by dirscan, weigher, deal and movegen for
// a random medium and moved by runbat b.bat, each disc folder is measured with both builders'
// -print-size (xorriso's with its MD5 recording added, as the images and burns carry it): never
// over the medium's sectors, never over weigher's sizes plus the fixed room
// of a volume, and, on folders of more than 1,000 entries, at least 99% of that.
// The builders run in the C locale: there each byte of a name is one character, and the UDF
// bridge's builder takes any bytes (in a UTF-8 locale it refuses a name that is not UTF-8).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "e2e.h"
#include "tree_snapshot.h"

namespace {

struct referee {
    const char* layout;   // weigher's -fs name
    const char* command;  // the builder's command line before the folder
};
const referee referees[] = {
    {"iso", "xorriso -as mkisofs -iso-level 3 -R -J -joliet-long -V DISC -print-size"},
    {"udf", "genisoimage -iso-level 3 -R -J -udf -allow-limited-size -V DISC -print-size"},
};

// Sectors of 2048 bytes of each medium deal can be asked to fill.
const std::vector<std::pair<const char*, int64_t>> media = {
    {"cd74", 333000},      {"cd80", 360000},      {"dvd-r", 2298496}, {"dvd+r", 2295104},
    {"dvd-r-dl", 4171712}, {"dvd+r-dl", 4173824}, {"bd25", 12219392},
};

// A builder's -print-size of `folder` (with `extra` options), or -1 when it fails. Limited in
// time: the UDF bridge's builder has been seen to loop forever on some long link targets.
int64_t print_size(const referee& r, const std::string& folder, const std::string& extra = "") {
    std::string command = std::string("cd '") + folder + "' && LC_ALL=C timeout 300 " + r.command +
                          " " + extra + " . 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return -1;
    char line[64] = "";
    bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    int status = pclose(pipe);
    if (!read || status != 0)
        return -1;
    return std::atoll(line);
}

// The sectors xorriso's MD5 recording (--md5) adds to an image of `folder`, which its
// -print-size leaves out. They depend on the tree alone, not on the files' bytes: they are
// measured on a copy of the folder whose files are all empty, written whole. (A file of 4 GiB
// or more has a record per extent, each with 16 bytes of it; its empty copy has one.)
int64_t md5_recording_sectors(const referee& r, const std::string& folder,
                              const std::string& extra) {
    e2e::scratch_folder skeleton;
    std::string builder = r.command;
    builder = builder.substr(0, builder.find(" -print-size")) + " " + extra + " ";
    const std::string copy = "cp -a --attributes-only '" + folder + "/.' '" + skeleton.path() +
                             "/' && cd '" + skeleton.path() + "' && LC_ALL=C ";
    FILE* pipe = popen((copy + builder + "--md5 . 2>/dev/null | wc -c; LC_ALL=C " + builder +
                        "-print-size . 2>/dev/null")
                           .c_str(),
                       "r");
    if (pipe == nullptr)
        return -1;
    long long written = -1, measured = -1;
    int got = std::fscanf(pipe, "%lld %lld", &written, &measured);
    if (pclose(pipe) != 0 || got != 2 || written <= 0 || measured <= 0)
        return -1;
    return written / 2048 - measured;
}

// What the builder writes of `folder` (with `extra` options), in sectors, or -1: xorriso's
// with its MD5 recording, as the images and burns carry it.
int64_t builder_sectors(const referee& r, const std::string& folder,
                        const std::string& extra = "") {
    int64_t sectors = print_size(r, folder, extra);
    if (sectors < 0 || std::string(r.layout) != "iso")
        return sectors;
    int64_t md5 = md5_recording_sectors(r, folder, extra);
    return md5 < 0 ? -1 : sectors + md5;
}

// The fixed room of a volume for each layout: the builder's image of an empty folder and 16
// sectors for the rounding of the structures all entries share.
int64_t room_of(const referee& r) {
    e2e::scratch_folder empty;
    int64_t sectors = builder_sectors(r, empty.path());
    return sectors < 0 ? -1 : sectors + 16;
}

const std::vector<std::string> name_pieces = {
    "a",
    "Track",
    "x y",
    "_",
    "-",
    ".",
    ".txt",
    ".mp3",
    "(1)",
    "%",
    "#",
    "7",
    "Z",
    "\xe6\x97\xa5\xe6\x9c\xac",              // Japanese in UTF-8
    "\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88",  // katakana in UTF-8
    "\x93\xfa\x96\x7b",
    "\x83\x65\x83\x58\x83\x67",
    "\x95\x5c",
    "\xb1\xb2",  // Shift-JIS bytes
};

class random_tree {
  public:
    random_tree(unsigned seed, const std::string& root) : random(seed), root(root) {}

    // A few top-level entries; one folder holds many entries (up to 20,000 in the largest).
    void fill(int big_entries) {
        names_only = pick(3) == 0;
        int top = 2 + pick(8);
        for (int i = 0; i < top; ++i) add_entry("", 1, 0);
        std::string big = fresh_name("", true) + "/";
        make_folder(big);
        for (int i = 0; i < big_entries; ++i) add_entry(big, 2, 0);
        if (pick(2) == 0) {  // a chain of folders 12 deep
            std::string deep = fresh_name("", true) + "/";
            make_folder(deep);
            for (int level = 0; level < 12; ++level) {
                add_entry(deep, 3, 0);
                deep += fresh_name(deep, false) + "/";
                make_folder(deep);
            }
        }
        for (int i = pick(5); i > 0; --i)  // large files beside the rest: several discs
            write_file(root + "/" + fresh_name("", true), int64_t(50 + pick(2000)) << 20);
        if (pick(3) == 0)  // a sparse file over 4 GiB
            write_file(root + "/" + fresh_name("", true), (int64_t(4) << 30) + 1 + pick(1 << 30));
    }

    int64_t entries = 0;
    bool names_only = false;  // every file but the few large ones at the top is empty

  private:
    int pick(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }

    // A name of 1 to 200 bytes the chain carries. The UDF bridge's builder refuses two names
    // of one folder whose first 64 bytes (their Joliet names) agree, so those are avoided.
    std::string fresh_name(const std::string& folder, bool top) {
        for (;;) {
            std::string name;
            int pieces = 1 + pick(pick(3) == 0 ? 40 : 5);
            for (int i = 0; i < pieces; ++i) name += name_pieces[pick(name_pieces.size())];
            if (name.size() > 200)
                name.resize(200);
            if (name[0] == ' ' || name == "." || name == "..")
                continue;
            // At the top, movegen reads names as Shift-JIS: a 0x5C that a UTF-8 byte before it
            // does not lead would read as a path separator.
            if (top && (name.find('\x5c') != std::string::npos ||
                        name.find_first_not_of("0123456789") == std::string::npos ||
                        tree::chain_files().count(name) != 0))
                continue;
            if (!joliet_names[folder].insert(name.substr(0, 64)).second)
                continue;
            return name;
        }
    }

    void make_folder(const std::string& relative) {
        ASSERT_EQ(mkdir((root + "/" + relative).c_str(), 0755), 0) << relative;
        ++entries;
    }

    void add_entry(const std::string& folder, int depth, int nested) {
        std::string name = fresh_name(folder, folder.empty());
        std::string path = root + "/" + folder + name;
        int kind = pick(20);
        if (kind < 15 || nested >= 3) {
            // Some trees hold little but names: their records are most of what they take.
            int64_t size = pick(3) == 0 || names_only ? 0
                           : pick(4) == 0             ? pick(3 << 20)
                                                      : pick(9000);
            write_file(path, size);
        } else if (kind < 18) {
            make_folder(folder + name);
            int children = pick(6);
            for (int i = 0; i < children; ++i)
                add_entry(folder + name + "/", depth + 1, nested + 1);
        } else {
            // Short targets: the UDF bridge's builder hangs on some of several hundred bytes.
            const char* targets[] = {"a", "../outside", "sub/dir/file.txt", ".", "/usr/share/doc"};
            ASSERT_EQ(symlink(targets[pick(5)], path.c_str()), 0) << path;
            ++entries;
        }
    }

    // A file of `size` bytes: a few real bytes, the rest a hole.
    void write_file(const std::string& path, int64_t size) {
        int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        ASSERT_GE(fd, 0) << path;
        if (size > 0 && (write(fd, "x", 1) != 1 || ftruncate(fd, size) != 0))
            ADD_FAILURE() << "write " << path;
        close(fd);
        ++entries;
    }

    std::mt19937 random;
    std::string root;
    std::map<std::string, std::set<std::string>> joliet_names;
};

std::map<std::string, int64_t> size_list_sizes(const std::string& text) {
    std::map<std::string, int64_t> sizes;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        size_t tab = line.find('\t');
        if (tab != std::string::npos)
            sizes[line.substr(tab + 1)] = std::stoll(line.substr(0, tab));
        start = end + 2;
    }
    return sizes;
}

// What weigher's sizes give each disc of c1.txt (an empty line ends a disc's block).
std::map<int, int64_t> bytes_per_disc(const std::string& c1,
                                      std::map<std::string, int64_t>& sizes) {
    std::map<int, int64_t> bytes;
    int disc = 0;
    for (size_t start = 0, end; start < c1.size(); start = end + 2) {
        end = c1.find("\r\n", start);
        std::string line = c1.substr(start, end - start);
        if (line.empty())
            ++disc;
        else
            bytes[disc] += sizes[line];
    }
    return bytes;
}

int64_t entries_below(const std::string& path) {
    int64_t n = 0;
    struct stat st;
    for (const std::string& name : tree::names_in(path)) {
        ++n;
        std::string below = path + "/" + name;
        if (lstat(below.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            n += entries_below(below);
    }
    return n;
}

// Packs the folder with the chain for the medium and checks each disc folder with both
// builders. Prints one line per disc folder and layout: the gap between weigher's figure
// (its sizes and the room) and the builder's, in sectors.
// `pick_medium` chooses among the media that hold the largest entry as weigher sizes it.
// The 99% check is left out for trees of bare names (`names_only`): there the records are all
// the image holds, and weigher bounds from above what it cannot know (the builders' numbering
// of names that may clash, and so the order of records), a few percent of a small image.
// `weigher_extra` goes to every weigher run, `builder_extra` to every builder run (the names'
// charset, for one).
template <typename chooser>
void pack_and_check(const e2e::scratch_folder& f, chooser pick_medium, const std::string& title,
                    bool names_only = false, const std::vector<std::string>& weigher_extra = {},
                    const std::string& builder_extra = "") {
    int64_t room[2];
    for (int i = 0; i < 2; ++i) {
        room[i] = room_of(referees[i]);
        ASSERT_GT(room[i], 0) << referees[i].command << ": is the builder installed?";
    }
    int64_t room_sectors = std::max(room[0], room[1]);
    ASSERT_EQ(e2e::run_program("dirscan", {}, f.path()).status, 0);
    std::map<std::string, int64_t> sizes[2];
    for (int i = 0; i < 2; ++i) {
        std::vector<std::string> args = {"-fs", referees[i].layout};
        args.insert(args.end(), weigher_extra.begin(), weigher_extra.end());
        e2e::run_result r = e2e::run_program("weigher", args, f.path());
        ASSERT_EQ(r.status, 0) << r.err;
        sizes[i] = size_list_sizes(f.read("sizelist.txt"));
    }
    e2e::run_result weighed = e2e::run_program("weigher", weigher_extra, f.path());
    ASSERT_EQ(weighed.status, 0) << weighed.err;
    int64_t largest = 0;
    for (const auto& entry : size_list_sizes(f.read("sizelist.txt")))
        largest = std::max(largest, entry.second);
    std::vector<std::pair<const char*, int64_t>> fitting;
    for (const auto& m : media)
        if ((m.second - room_sectors) * 2048 >= largest)
            fitting.push_back(m);
    ASSERT_FALSE(fitting.empty());
    const char* medium = nullptr;
    int64_t medium_sectors = 0;
    std::tie(medium, medium_sectors) = pick_medium(fitting);
    SCOPED_TRACE(medium);
    // deal's own media table gives the capacity: the medium's sectors less the room it keeps.
    e2e::run_result dealt = e2e::run_program("deal", {"-s", medium, "-t", "0"}, f.path());
    ASSERT_EQ(dealt.status, 0) << dealt.out << dealt.err;
    e2e::run_result moves = e2e::run_program("movegen", {}, f.path());
    ASSERT_EQ(moves.status, 0) << moves.out << moves.err;
    ASSERT_EQ(e2e::run_program("runbat", {"b.bat"}, f.path()).status, 0);

    for (int disc = 0;; ++disc) {
        std::string name = std::to_string(disc);
        if (!f.exists(name))
            break;
        std::string folder = f.at(name);
        int64_t entries = entries_below(folder);
        for (int i = 0; i < 2; ++i) {
            int64_t weighed_bytes = 0;
            for (const std::string& top : tree::names_in(folder)) weighed_bytes += sizes[i][top];
            int64_t promised = weighed_bytes / 2048 + room[i];
            int64_t real = builder_sectors(referees[i], folder, builder_extra);
            SCOPED_TRACE(title + ", disc " + name + ", " + referees[i].layout);
            ASSERT_GT(real, 0) << referees[i].command;
            EXPECT_LE(real, medium_sectors) << medium;
            EXPECT_LE(real, promised) << "weigher sized short";
            if (entries > 1000 && !names_only) {
                EXPECT_GE(real * 100, promised * 99) << "weigher sized wastefully";
            }
            std::printf(
                "disc-fit gap %s %s disc %s entries %lld: weigher %lld builder %lld "
                "gap %lld sectors\n",
                title.c_str(), referees[i].layout, name.c_str(), static_cast<long long>(entries),
                static_cast<long long>(promised), static_cast<long long>(real),
                static_cast<long long>(promised - real));
        }
    }
}

class disc_fit : public ::testing::TestWithParam<int> {};

// KO_DISC_FIT_CASES runs more trees per shard, for a longer search than the test command's.
int cases_per_shard() {
    const char* value = std::getenv("KO_DISC_FIT_CASES");
    return value != nullptr ? std::atoi(value) : 1;
}

TEST_P(disc_fit, every_disc_folder_fits_as_the_builders_write_it) {
    if (e2e::under_runner())
        GTEST_SKIP() << "the builders and runbat run natively only";
    for (int i = 0; i < cases_per_shard() && !HasFailure(); ++i) {
        unsigned seed = static_cast<unsigned>(GetParam() * 1000 + i);
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed ^ 0xd15cU);
        e2e::scratch_folder f;
        random_tree t(seed, f.path());
        // Seed 0 holds the largest folder; the others a few thousand entries or fewer.
        t.fill(seed == 0 ? 20000 : static_cast<int>(random() % 4000));
        if (HasFatalFailure())
            return;
        auto any_medium = [&random](const std::vector<std::pair<const char*, int64_t>>& fitting) {
            // Half the time the smallest that fits, so that a tree spreads over several discs.
            return random() % 2 == 0 ? fitting.front() : fitting[random() % fitting.size()];
        };
        pack_and_check(f, any_medium, "seed " + std::to_string(seed), t.names_only);
    }
}

INSTANTIATE_TEST_SUITE_P(shard, disc_fit, ::testing::Range(0, 6));

// The folder of the report that showed discs too full: 8,000 mails of 700 bytes and a backup
// image that alone nearly fills a DVD-R. Sized by bytes they shared one disc and overflowed it.
TEST(DiscFit, ManySmallFilesBesideANearlyFullImage) {
    if (e2e::under_runner())
        GTEST_SKIP() << "the builders and runbat run natively only";
    e2e::scratch_folder f;
    ASSERT_EQ(mkdir(f.at("mail").c_str(), 0755), 0);
    const std::string mail(700, 'm');
    for (int i = 0; i < 8000; ++i) f.write("mail/" + std::to_string(i) + ".eml", mail);
    int fd = open(f.at("backup.img").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 4689668096), 0);
    close(fd);
    auto dvd_r = [](const std::vector<std::pair<const char*, int64_t>>&) {
        return std::pair<const char*, int64_t>("dvd-r", 2298496);
    };
    pack_and_check(f, dvd_r, "mail and backup");
}

// KO_DISC_FIT_LARGE runs the trees below with 10,000 entries or more, as the figures on the
// trees that broke the fit were measured; the test command's are smaller, for CI.
int tree_entries(int small, int large) {
    return std::getenv("KO_DISC_FIT_LARGE") != nullptr ? large : small;
}

std::pair<const char*, int64_t> smallest(const std::vector<std::pair<const char*, int64_t>>& m) {
    return m.front();
}

// Files named `prefix` + a number + `suffix` in folder `folder` (made), empty.
void name_files(const e2e::scratch_folder& f, const std::string& folder, const std::string& prefix,
                const std::string& suffix, int count) {
    ASSERT_EQ(mkdir(f.at(folder).c_str(), 0755), 0);
    for (int i = 0; i < count; ++i) f.write(folder + "/" + prefix + std::to_string(i) + suffix, "");
}

// Trees that once came out larger than weigher's sizes, or were sized far too large: names in
// another charset (each builder told the charset as mkimages.sh --charset tells it; weigher told
// it too, or not, when it takes each name in its widest form), device nodes, hard links of one
// file inside one entry, named pipes.
TEST(DiscFit, TreesOfOtherCharsetsDevicesAndHardLinks) {
    if (e2e::under_runner())
        GTEST_SKIP() << "the builders and runbat run natively only";
    const int names = tree_entries(2000, 50000);
    // Half-width katakana (one byte, above U+00FF) and 日本 in Shift-JIS.
    auto cp932_tree = [names](const e2e::scratch_folder& f) {
        name_files(f, "kana", "\xb1\xb2\xb3\xb4\xb5\xb6", "\x93\xfa\x96\x7b.txt", names);
        return true;
    };
    // cp1252's dash, euro and quotes.
    auto cp1252_tree = [names](const e2e::scratch_folder& f) {
        name_files(f, "quotes", "a \x96 \x80\x93q\x94 ", ".doc", names);
        return true;
    };
    auto utf8_tree = [names](const e2e::scratch_folder& f) {
        name_files(f, "nihon", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", "\xc3\xa9.txt", names);
        return true;
    };
    auto device_tree = [](const e2e::scratch_folder& f) {
        EXPECT_EQ(mkdir(f.at("dev").c_str(), 0755), 0);
        int count = tree_entries(2000, 10000);
        for (int i = 0; i < count; ++i) {
            std::string path = f.at("dev/node" + std::to_string(i));
            if (mknod(path.c_str(), S_IFCHR | 0644, makedev(1, 3)) != 0)
                return false;  // not allowed here
        }
        return true;
    };
    auto pipe_tree = [](const e2e::scratch_folder& f) {
        EXPECT_EQ(mkdir(f.at("pipes").c_str(), 0755), 0);
        int count = tree_entries(2000, 10000);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(mkfifo(f.at("pipes/fifo" + std::to_string(i)).c_str(), 0644), 0);
        return true;
    };
    // 2,000 names of one 1 MB file: sized once, they fit a CD; sized per name, 2 GB.
    auto link_tree = [](const e2e::scratch_folder& f) {
        EXPECT_EQ(mkdir(f.at("photos").c_str(), 0755), 0);
        f.write("photos/original.jpg", std::string(1000000, 'p'));
        for (int i = 0; i < 2000; ++i) {
            std::string name = f.at("photos/copy" + std::to_string(i) + ".jpg");
            EXPECT_EQ(link(f.at("photos/original.jpg").c_str(), name.c_str()), 0);
        }
        f.write("beside.txt", "a file of its own");
        return true;
    };
    const struct {
        const char* title;
        std::function<bool(const e2e::scratch_folder&)> make;
        std::vector<std::string> weigher_extra;
        const char* builder_extra;
    } rows[] = {
        {"cp932 names, weigher told", cp932_tree, {"-charset", "cp932"}, "-input-charset cp932"},
        {"cp932 names, weigher not told", cp932_tree, {}, "-input-charset cp932"},
        {"cp1252 names, weigher told",
         cp1252_tree,
         {"-charset", "cp1252"},
         "-input-charset cp1252"},
        {"cp1252 names, weigher not told", cp1252_tree, {}, "-input-charset cp1252"},
        {"utf-8 names, weigher told", utf8_tree, {"-charset", "utf-8"}, "-input-charset utf-8"},
        {"utf-8 names, weigher not told", utf8_tree, {}, "-input-charset utf-8"},
        {"device nodes", device_tree, {}, ""},
        {"named pipes", pipe_tree, {}, ""},
        {"hard links", link_tree, {}, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.title);
        e2e::scratch_folder f;
        if (!row.make(f)) {
            std::printf("disc-fit %s: not made here (no permission)\n", row.title);
            continue;
        }
        if (HasFatalFailure())
            return;
        pack_and_check(f, smallest, row.title, true, row.weigher_extra, row.builder_extra);
        // Every tree here fits one CD.
        EXPECT_FALSE(f.exists("1")) << row.title;
    }
}

// What a builder refuses is found by weigher before anything moves, for the layout that refuses
// it only; the builders themselves confirm both halves: the refusing one fails on the folder,
// the other makes it.
TEST(DiscFit, WhatABuilderRefusesStopsWeigherForThatLayoutOnly) {
    if (e2e::under_runner())
        GTEST_SKIP() << "the builders run natively only";
    const std::string same64(64, 'J');
    const std::string part(200, 'p');
    const struct {
        const char* title;
        std::vector<std::pair<std::string, std::string>> links;  // name, target
        std::vector<std::string> files;
        const char* refusing;  // the layout weigher stops for
    } rows[] = {
        {"Joliet names alike in 64 characters", {}, {same64 + "-one", same64 + "-two"}, "udf"},
        {"a link target of 1,200 bytes",
         {{"far", part + "/" + part + "/" + part + "/" + part + "/" + part + "/" + part}},
         {},
         "iso"},
        {"a link target with a part of 300 bytes", {{"wide", std::string(300, 'w')}}, {}, "iso"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.title);
        e2e::scratch_folder f;
        ASSERT_EQ(mkdir(f.at("top").c_str(), 0755), 0);
        for (const std::string& name : row.files) f.write("top/" + name, "");
        for (const auto& l : row.links)
            ASSERT_EQ(symlink(l.second.c_str(), f.at("top/" + l.first).c_str()), 0);
        ASSERT_EQ(e2e::run_program("dirscan", {}, f.path()).status, 0);
        for (const referee& r : referees) {
            bool refuses = std::string(r.layout) == row.refusing;
            e2e::run_result w = e2e::run_program("weigher", {"-fs", r.layout}, f.path());
            EXPECT_EQ(w.status, refuses ? 1 : 0) << r.layout << ": " << w.err;
            if (refuses) {
                EXPECT_NE(w.err.find("top/"), std::string::npos) << w.err;
            }
            EXPECT_EQ(print_size(r, f.at("top")) < 0, refuses) << r.command;
        }
        // Sized for both, the chain stops.
        EXPECT_EQ(e2e::run_program("weigher", {}, f.path()).status, 1);
    }
}

}  // namespace

namespace {

// A folder larger than a disc, split by weigher -split: each disc folder, holding pieces under
// the folders b.bat made for them (some deep, some sharing their folder), still fits the
// builders' images within the sizes weigher gave its pieces.
TEST(DiscFit, PiecesOfASplitFolderFitWithTheirFolders) {
    if (e2e::under_runner())
        GTEST_SKIP() << "the builders and runbat run natively only";
    e2e::scratch_folder f;
    std::mt19937 random(2019);
    std::vector<std::string> folders = {"library"};
    for (int i = 0; i < 24; ++i) {
        // Deep chains and wide ones: every folder below one drawn from those made so far.
        std::string parent = folders[random() % folders.size()];
        std::string name = parent + "/" + (i % 3 == 0 ? "\xe5\xb9\xb4 event " : "folder ") +
                           std::to_string(i) + std::string(random() % 40, 'x');
        folders.push_back(name);
    }
    for (const std::string& folder : folders) ASSERT_EQ(mkdir(f.at(folder).c_str(), 0755), 0);
    for (int i = 0; i < 400; ++i) {
        std::string path = folders[random() % folders.size()] + "/IMG_" + std::to_string(i) +
                           (i % 7 == 0 ? std::string(60, 'n') : "") + ".jpg";
        f.write(path, "");
        ASSERT_EQ(truncate(f.at(path).c_str(), static_cast<off_t>(random() % 400000)), 0);
    }
    const int64_t capacity = 12000000;
    ASSERT_EQ(e2e::run_program("dirscan", {}, f.path()).status, 0);
    e2e::run_result weighed =
        e2e::run_program("weigher", {"-c", std::to_string(capacity), "-split"}, f.path());
    ASSERT_EQ(weighed.status, 0) << weighed.err;
    std::map<std::string, int64_t> sizes = size_list_sizes(f.read("sizelist.txt"));
    ASSERT_GT(sizes.size(), 3u);
    ASSERT_EQ(
        e2e::run_program("deal", {"-s", std::to_string(capacity), "-t", "1"}, f.path()).status, 0);
    ASSERT_EQ(e2e::run_program("movegen", {}, f.path()).status, 0);
    ASSERT_EQ(e2e::run_program("runbat", {"b.bat"}, f.path()).status, 0);

    std::map<int, int64_t> weighed_bytes = bytes_per_disc(f.read("c1.txt"), sizes);
    ASSERT_GT(weighed_bytes.size(), 1u);
    for (const referee& r : referees) {
        int64_t room = room_of(r);
        ASSERT_GT(room, 0) << r.command;
        for (const auto& [d, bytes] : weighed_bytes) {
            int64_t real = print_size(r, f.at(std::to_string(d)));
            SCOPED_TRACE(std::string(r.layout) + " disc " + std::to_string(d));
            ASSERT_GT(real, 0);
            EXPECT_LE(real, bytes / 2048 + room) << "weigher sized a piece short";
        }
    }
}

// The pieces of a file larger than a disc (all.sh --cut), the last with its join files, fit
// their discs as the builders lay them out: weigher's sizes hold for them too.
TEST(DiscFit, PiecesOfACutFileFitTheirDiscs) {
    if (e2e::under_runner())
        GTEST_SKIP() << "the builders and runbat run natively only";
    e2e::scratch_folder f;
    const int64_t capacity = 12000000;
    for (const char* name : {"video one.mkv", "b.bin"}) {
        f.write(name, "head");
        ASSERT_EQ(truncate(f.at(name).c_str(), 3 * capacity + 777), 0);
    }
    f.write("small.txt", "x");
    e2e::run_result chain =
        e2e::run_program("all.sh", {"--cut", "-s", std::to_string(capacity), "-t", "1"}, f.path());
    ASSERT_EQ(chain.status, 0) << chain.err;
    std::map<std::string, int64_t> sizes = size_list_sizes(f.read("sizelist.txt"));
    ASSERT_EQ(e2e::run_program("runbat", {"b.bat"}, f.path()).status, 0);
    std::map<int, int64_t> weighed_bytes = bytes_per_disc(f.read("c1.txt"), sizes);
    ASSERT_GE(weighed_bytes.size(), 8u);
    for (const referee& r : referees) {
        int64_t room = room_of(r);
        for (const auto& [d, bytes] : weighed_bytes) {
            SCOPED_TRACE(std::string(r.layout) + " disc " + std::to_string(d));
            EXPECT_LE(bytes, capacity);
            int64_t real = print_size(r, f.at(std::to_string(d)));
            ASSERT_GT(real, 0);
            EXPECT_LE(real, bytes / 2048 + room) << "weigher sized a piece short";
            EXPECT_LE(real, capacity / 2048 + room);
        }
    }
}

}  // namespace
