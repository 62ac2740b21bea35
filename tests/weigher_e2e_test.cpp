#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "e2e.h"

namespace {

const std::string utf8_name = "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e.txt";  // 日本語.txt
const std::string sjis_name = "\x93\xfa\x96\x7b\x8c\xea.txt";              // the same in Shift-JIS

// The entries every case starts from: sizes chosen around the 2048-byte block.
void make_sample(const e2e::scratch_folder& f) {
    f.write("a b.txt", std::string(3000, 'a'));
    f.write("100%.mp3", "");
    f.write("block", std::string(2048, 'b'));
    mkdir(f.at("sub").c_str(), 0777);
    f.write("sub/x", std::string(5000, 'x'));
    f.write("sub/y", "y");
    mkdir(f.at("sub/deeper").c_str(), 0777);
    f.write("sub/deeper/z", std::string(2049, 'z'));
    f.write(utf8_name, "12345");
}

struct weigher_case {
    const char* title;
    std::vector<std::string> args;
    std::string file_list;
    std::string size_list;
};

TEST(WeigherE2e, WritesTheSizeOfEveryListedEntry) {
    const weigher_case cases[] = {
        {"blocks of 2048, CR LF file list",
         {"-b", "2048"},
         "a b.txt\r\n\r\n100%.mp3\r\n\r\nblock\r\n\r\nsub\r\n\r\n",
         // sub: two folders of one block each, 5000 -> 6144, 1 -> 2048, 2049 -> 4096.
         "4096\ta b.txt\r\n\r\n0\t100%.mp3\r\n\r\n2048\tblock\r\n\r\n16384\tsub\r\n\r\n"},
        {"exact bytes, LF file list",
         {"-b", "1"},
         "a b.txt\n\nsub\n\nblock\n",
         "3000\ta b.txt\r\n\r\n7052\tsub\r\n\r\n2048\tblock\r\n"},
        {"entries kept together where the file list has no empty line",
         {"-b", "512"},
         "block\r\na b.txt\r\n\r\n100%.mp3",
         "2048\tblock\r\n3072\ta b.txt\r\n\r\n0\t100%.mp3\r\n"},
        {"bytes sizing named, blocks of 2048 by default",
         {"-fs", "bytes"},
         "a b.txt\r\n\r\nsub\r\n",
         "4096\ta b.txt\r\n\r\n16384\tsub\r\n"},
        {"an empty file list", {}, "", ""},
    };
    for (const weigher_case& c : cases) {
        SCOPED_TRACE(c.title);
        e2e::scratch_folder f;
        make_sample(f);
        f.write("filelist.txt", c.file_list);
        e2e::run_result r = e2e::run_program("weigher", c.args, f.path());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(f.read("sizelist.txt"), c.size_list);
        EXPECT_FALSE(f.exists("sizelist.txt.discdeal-tmp"));
    }
}

TEST(WeigherE2e, CarriesNamesAsTheirBytes) {
    if (e2e::under_runner())
        GTEST_SKIP() << "raw name bytes only hold natively";
    e2e::scratch_folder f;
    make_sample(f);
    f.write(sjis_name, std::string(4097, 's'));
    ASSERT_EQ(symlink("sub/x", f.at("link").c_str()), 0);
    f.write("filelist.txt", utf8_name + "\r\n\r\n" + sjis_name + "\r\n\r\nlink\r\n\r\n");
    e2e::run_result r = e2e::run_program("weigher", {"-b", "2048"}, f.path());
    EXPECT_EQ(r.status, 0) << r.err;
    // The link counts itself (5 bytes of target), not the 5000 bytes it points to.
    EXPECT_EQ(f.read("sizelist.txt"),
              "2048\t" + utf8_name + "\r\n\r\n6144\t" + sjis_name + "\r\n\r\n2048\tlink\r\n\r\n");
}

TEST(WeigherE2e, AnEntryItCannotMeasureFailsAndKeepsTheOldList) {
    struct failing_case {
        const char* title;
        std::string file_list;
        const char* caption;
        const char* named;
    };
    const failing_case cases[] = {
        {"missing entry", "a b.txt\r\n\r\ngone.txt\r\n\r\n", "Error at \"weigher\" line 20.",
         "gone.txt"},
        {"a name deal would read differently", "a b.txt\r\n\r\n lead\r\n\r\n",
         "Error at \"weigher\" line 21.", " lead"},
    };
    for (const failing_case& c : cases) {
        SCOPED_TRACE(c.title);
        e2e::scratch_folder f;
        make_sample(f);
        f.write("filelist.txt", c.file_list);
        f.write("sizelist.txt", "old list\r\n");
        e2e::run_result r = e2e::run_program("weigher", {}, f.path());
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.caption), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        EXPECT_EQ(f.read("sizelist.txt"), "old list\r\n");
        EXPECT_FALSE(f.exists("sizelist.txt.discdeal-tmp"));
    }
}

// Sized for a disc, an entry costs at least its data in whole sectors and more for its records;
// the default takes for each entry the larger of the two layouts.
TEST(WeigherE2e, SizesForADiscLayoutAndTheLargerOfBothByDefault) {
    e2e::scratch_folder f;
    make_sample(f);
    f.write("filelist.txt", "a b.txt\r\n\r\n100%.mp3\r\n\r\nsub\r\n\r\n");
    std::map<std::string, std::vector<int64_t>> sizes;  // name -> bytes, iso, udf, default
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"-fs", "bytes"}, {"-fs", "iso"}, {"-fs", "udf", "-b", "2048"}, {}}) {
        e2e::run_result r = e2e::run_program("weigher", args, f.path());
        ASSERT_EQ(r.status, 0) << r.err;
        std::string list = f.read("sizelist.txt");
        for (size_t at = 0; at < list.size();) {
            size_t end = list.find("\r\n", at);
            std::string line = list.substr(at, end - at);
            at = end + 2;
            size_t tab = line.find('\t');
            if (tab != std::string::npos)
                sizes[line.substr(tab + 1)].push_back(std::stoll(line.substr(0, tab)));
        }
    }
    ASSERT_EQ(sizes.size(), 3u);
    for (const auto& [name, s] : sizes) {
        SCOPED_TRACE(name);
        ASSERT_EQ(s.size(), 4u);
        EXPECT_GT(s[1], s[0]);  // the data in whole sectors and the entry's records
        EXPECT_GT(s[2], s[0]);  // a UDF File Entry of a sector for every entry
        EXPECT_EQ(s[3], std::max(s[1], s[2]));
    }
    // An empty file has no data but still has records.
    EXPECT_EQ(sizes["100%.mp3"][0], 0);
    EXPECT_GT(sizes["100%.mp3"][1], 0);
}

// The sizes of a size list, by name.
std::map<std::string, int64_t> sizes_in(const std::string& list) {
    std::map<std::string, int64_t> sizes;
    for (size_t at = 0; at < list.size();) {
        size_t end = list.find("\r\n", at);
        std::string line = list.substr(at, end - at);
        at = end + 2;
        size_t tab = line.find('\t');
        if (tab != std::string::npos)
            sizes[line.substr(tab + 1)] = std::stoll(line.substr(0, tab));
    }
    return sizes;
}

// Names of one file inside one entry count its data once for a disc layout; an entry that only
// shares the file with another keeps its full size (they may go to different discs), and the
// sizes in bytes stay as they were, one file a name.
TEST(WeigherE2e, HardLinksInsideOneEntryCountTheirDataOnce) {
    if (e2e::under_runner())
        GTEST_SKIP() << "the Windows side tells no file's names apart";
    e2e::scratch_folder f;
    mkdir(f.at("album").c_str(), 0777);
    mkdir(f.at("single").c_str(), 0777);
    const int64_t data = 1 << 20;
    f.write("album/original", std::string(data, 'o'));
    for (const char* name : {"album/copy1", "album/copy2", "album/copy3", "single/copy"})
        ASSERT_EQ(link(f.at("album/original").c_str(), f.at(name).c_str()), 0);
    f.write("unlinked", std::string(data, 'u'));
    f.write("filelist.txt", "album\r\n\r\nsingle\r\n\r\nunlinked\r\n");
    for (const char* layout : {"iso", "udf", "any"}) {
        SCOPED_TRACE(layout);
        e2e::run_result r = e2e::run_program("weigher", {"-fs", layout}, f.path());
        ASSERT_EQ(r.status, 0) << r.err;
        std::map<std::string, int64_t> sizes = sizes_in(f.read("sizelist.txt"));
        EXPECT_LT(sizes["album"], 2 * data);  // four names, one file's data
        EXPECT_GT(sizes["album"], data);
        EXPECT_GT(sizes["single"], data);  // its one name holds the data on its disc
    }
    ASSERT_EQ(e2e::run_program("weigher", {"-fs", "bytes"}, f.path()).status, 0);
    std::map<std::string, int64_t> bytes = sizes_in(f.read("sizelist.txt"));
    EXPECT_EQ(bytes["album"], 2048 + 4 * data);
}

// A name longer than Joliet's long names is a warning where the iso layout is sized for, and
// no word for the UDF bridge, which keeps it; the list is written either way.
TEST(WeigherE2e, ANameJolietCutsIsAWarningForTheIsoLayout) {
    const struct {
        std::vector<std::string> args;
        bool warns;
    } rows[] = {
        {{"-fs", "iso"}, true}, {{}, true}, {{"-fs", "udf"}, false}, {{"-fs", "bytes"}, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.args.empty() ? "any" : row.args[1]);
        e2e::scratch_folder f;
        const std::string long_name(104, 'n');
        mkdir(f.at("top").c_str(), 0777);
        f.write("top/" + long_name, "");
        f.write("top/" + std::string(103, 'k'), "");
        f.write("filelist.txt", "top\r\n");
        e2e::run_result r = e2e::run_program("weigher", row.args, f.path(), {"LC_ALL=C"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err.find("top/" + long_name + ": ") != std::string::npos, row.warns) << r.err;
        EXPECT_EQ(r.err.find(std::string(103, 'k') + ":"), std::string::npos) << r.err;
        EXPECT_TRUE(f.exists("sizelist.txt"));
    }
}

// An entry the chosen layout's builder refuses stops weigher before the list is written: the
// old list stays.
TEST(WeigherE2e, AnEntryTheBuilderRefusesKeepsTheOldList) {
    if (e2e::under_runner())
        GTEST_SKIP() << "the Windows side reads no link targets";
    e2e::scratch_folder f;
    mkdir(f.at("top").c_str(), 0777);
    ASSERT_EQ(symlink(std::string(1100, 't').c_str(), f.at("top/far").c_str()), 0);
    f.write("filelist.txt", "top\r\n");
    f.write("sizelist.txt", "old");
    e2e::run_result r = e2e::run_program("weigher", {"-fs", "iso"}, f.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("top/far: "), std::string::npos) << r.err;
    EXPECT_EQ(f.read("sizelist.txt"), "old");
}

TEST(WeigherE2e, MissingFileListIsReported) {
    e2e::scratch_folder f;
    e2e::run_result r = e2e::run_program("weigher", {}, f.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Error at \"weigher\" line 10."), std::string::npos) << r.err;
    EXPECT_FALSE(f.exists("sizelist.txt"));
}

TEST(WeigherE2e, RefusesABadCommandLine) {
    const std::vector<std::vector<std::string>> cases = {
        {"-b"},
        {"-b", "0"},
        {"-b", "x"},
        {"-b", "-5"},
        {"-x"},
        {"filelist.txt"},
        {"-fs"},
        {"-fs", "ISO"},
        {"-fs", "joliet"},
        {"-fs", "iso", "-b", "512"},  // a disc counts in sectors of 2048 bytes
        {"-b", "1", "-fs", "udf"},
        {"-fs", "iso", "-fs", "udf"},
        {"-b", "1", "-b", "2"},
        {"-charset"},
        {"-charset", ""},
        {"-charset", "cp932", "-charset", "utf-8"}};
    for (const auto& args : cases) {
        e2e::scratch_folder f;
        f.write("filelist.txt", "");
        e2e::run_result r = e2e::run_program("weigher", args, f.path());
        EXPECT_EQ(r.status, 2) << args[0];
        EXPECT_NE(r.err.find("usage: weigher"), std::string::npos) << r.err;
        EXPECT_FALSE(f.exists("sizelist.txt"));
    }
}

}  // namespace
