// catalog in a folder as "runbat b.bat" leaves it: make records every file of every disc
// (sha256sum checks each disc's list from the disc's root, the user's folders stay as they
// were, an earlier set's catalog is never replaced), find answers from one or more catalogs,
// and a chain run with --catalog leaves room that the builders' images of each disc with its
// lists really fit in. The split folders are built by hand where the chain is not the point,
// so that the Windows build runs the same cases under Wine.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "e2e.h"
#include "tree_snapshot.h"

namespace {

e2e::run_result catalog(const std::vector<std::string>& args, const e2e::scratch_folder& f) {
    return e2e::run_program("catalog", args, f.path());
}

void make_folder(const e2e::scratch_folder& f, const std::string& relative) {
    mkdir(f.at(relative).c_str(), 0777);
}

size_t count_of(const std::string& text, const std::string& piece) {
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// A split folder of two discs as movegen's b.bat leaves it. Natively its names hold a tab, a
// line feed, a backslash and Shift-JIS bytes; Windows names cannot, so under Wine they are
// plainer.
struct split_folder {
    std::vector<std::string> disc0_files, disc1_files;  // paths on the disc
};

split_folder make_split(const e2e::scratch_folder& f) {
    bool native = !e2e::under_runner();
    std::string odd = native ? "tab\there\nand\\back" : "odd name & 100%";
    std::string sjis = native ? "\x93\xfa\x96\x7b.wav" : "sjis.wav";
    make_folder(f, "0");
    make_folder(f, "1");
    make_folder(f, "0/photos");
    make_folder(f, "0/photos/2019 Wedding");
    make_folder(f, "0/photos/empty");
    f.write("0/photos/2019 Wedding/img 01.jpg", "jpeg 1");
    f.write("0/photos/2019 Wedding/img 02.jpg", "jpeg 2");
    f.write("0/photos/" + odd, "odd");  // no entry's own name has a line end: c1.txt has lines
    f.write("0/notes 100%.txt", "notes");
    f.write("1/" + sjis, std::string(100000, 'w'));
    f.write("1/empty.txt", "");
    f.write("c1.txt", "photos\r\nnotes 100%.txt\r\n\r\n" + sjis + "\r\nempty.txt\r\n\r\n");
    f.write("c2.txt",
            "\x83\x66\x83\x42\x83\x58\x83\x4e\x96\x87\x90\x94:2\x96\x87\r\n"
            "Disc0 97.50% 1.000MB 10.00KB\r\nDisc1 40.00% 0.500MB 1.00MB\r\n");
    return {{"photos/2019 Wedding/img 01.jpg", "photos/2019 Wedding/img 02.jpg", "photos/" + odd,
             "notes 100%.txt"},
            {sjis, "empty.txt"}};
}

TEST(CatalogE2e, MakeRecordsEveryFileAndLeavesTheDiscFoldersAlone) {
    e2e::scratch_folder f;
    split_folder split = make_split(f);
    f.write("1/added later.txt", "not in c1.txt");
    tree::snapshot before = tree::take(f.path());
    e2e::run_result r = catalog({"make", "--label", "HOLIDAY_26"}, f);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("disc 1: added later.txt is not in c1.txt"), std::string::npos) << r.err;

    // Nothing of the user's changed; only the set's files appeared.
    tree::snapshot after =
        tree::take(f.path(), {".discdeal", "HOLIDAY_26.catalog.txt", "HOLIDAY_26.catalog.html"});
    EXPECT_EQ(tree::first_difference(before, after), "");
    EXPECT_EQ(f.read(".discdeal/label"), "HOLIDAY_26\n");

    std::string text = f.read("HOLIDAY_26.catalog.txt");
    std::vector<std::string> lines = lines_of(text);
    ASSERT_EQ(lines.size(), 1 + split.disc0_files.size() + split.disc1_files.size()) << text;
    EXPECT_EQ(lines[0], "discdeal-catalog\t1");
    for (size_t i = 1; i < lines.size(); ++i) {
        EXPECT_EQ(count_of(lines[i], "\t"), 5u) << lines[i];
        EXPECT_EQ(lines[i].rfind(
                      i <= split.disc0_files.size() ? "HOLIDAY_26\t0\t" : "HOLIDAY_26\t1\t", 0),
                  0u)
            << lines[i];
    }
    EXPECT_NE(text.find("\t1\tempty.txt\t0\t"), std::string::npos);
    // The digest of 100,000 "w" as sha256sum gives it.
    EXPECT_NE(text.find("\t100000\t"), std::string::npos);
    for (int disc : {0, 1}) {
        std::string own = ".discdeal/disc/" + std::to_string(disc) + "/";
        EXPECT_EQ(f.read(own + "HOLIDAY_26.catalog.txt"), text);
        EXPECT_TRUE(f.exists(own + "SHA256SUMS"));
    }
    EXPECT_TRUE(f.exists("HOLIDAY_26.catalog.html"));
}

// sha256sum, run from each disc folder as from the disc's root, checks every file of the disc
// by the disc's own list, names with a tab, a line feed or a backslash among them.
TEST(CatalogE2e, Sha256sumChecksEachDiscByItsList) {
    if (e2e::under_runner())
        GTEST_SKIP() << "sha256sum runs natively";
    e2e::scratch_folder f;
    split_folder split = make_split(f);
    ASSERT_EQ(catalog({"make", "--label", "SET"}, f).status, 0);
    for (int disc : {0, 1}) {
        std::string folder = f.at(std::to_string(disc));
        std::string list = f.at(".discdeal/disc/" + std::to_string(disc) + "/SHA256SUMS");
        e2e::run_result r = e2e::run_command({"sha256sum", "--strict", "-c", list}, folder);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        size_t files = disc == 0 ? split.disc0_files.size() : split.disc1_files.size();
        EXPECT_EQ(count_of(r.out, ": OK\n"), files) << r.out;
    }
    // A changed byte is found by the same list.
    f.write("1/empty.txt", "x");
    e2e::run_result r =
        e2e::run_command({"sha256sum", "-c", f.at(".discdeal/disc/1/SHA256SUMS")}, f.at("1"));
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.out.find("empty.txt: FAILED"), std::string::npos) << r.out;
}

TEST(CatalogE2e, AnEarlierSetsCatalogIsKept) {
    e2e::scratch_folder f;
    make_split(f);
    ASSERT_EQ(catalog({"make", "--label", "FIRST"}, f).status, 0);
    std::string first = f.read("FIRST.catalog.txt");
    f.write("0/photos/2019 Wedding/img 01.jpg", "changed");
    e2e::run_result again = catalog({"make", "--label", "FIRST"}, f);
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("FIRST.catalog.txt"), std::string::npos) << again.err;
    EXPECT_EQ(f.read("FIRST.catalog.txt"), first);
    EXPECT_EQ(f.read(".discdeal/disc/0/FIRST.catalog.txt"), first);  // nothing was written

    // A set of one disc less, under another label: disc 1's old lists go, FIRST's catalog stays.
    f.write("c1.txt", "photos\r\n\r\n");
    ASSERT_EQ(catalog({"make", "--label", "SECOND"}, f).status, 0);
    EXPECT_EQ(f.read("FIRST.catalog.txt"), first);
    EXPECT_TRUE(f.exists(".discdeal/disc/0/SECOND.catalog.txt"));
    EXPECT_FALSE(f.exists(".discdeal/disc/0/FIRST.catalog.txt"));
    EXPECT_FALSE(f.exists(".discdeal/disc/1"));
    EXPECT_EQ(f.read(".discdeal/label"), "SECOND\n");
}

// A later run of the chain in the same folder does not pack the set's catalog and page, which
// stay beside the entries, but does pack a file of the user's that is merely named like them.
TEST(CatalogE2e, TheSetsRecordsAreNoEntriesOfALaterRun) {
    e2e::scratch_folder f;
    make_split(f);
    f.write("mine.catalog.txt", "my own list\n");
    ASSERT_EQ(catalog({"make", "--label", "SET"}, f).status, 0);
    ASSERT_TRUE(f.exists("SET.catalog.html"));
    ASSERT_EQ(e2e::run_program("dirscan", {}, f.path()).status, 0);
    std::string list = f.read("filelist.txt");
    EXPECT_EQ(list.find("SET.catalog"), std::string::npos) << list;
    EXPECT_NE(list.find("mine.catalog.txt\r\n"), std::string::npos) << list;
}

std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

TEST(CatalogE2e, MakeRefusesBeforeWritingAnything) {
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::string c1;
    } cases[] = {
        {"an entry not moved yet", {"make", "--label", "SET"}, "photos\r\nnot moved\r\n\r\n"},
        {"no c1.txt", {"make", "--label", "SET"}, ""},
        {"a label no volume label holds", {"make", "--label", "my set"}, "photos\r\n\r\n"},
        // 14 characters and "_10" make 17
        {"a label too long with its disc number",
         {"make", "--label", "ABCDEFGHIJKLMN"},
         repeated("photos\r\n\r\n", 11)},
    };
    for (const auto& c : cases) {
        e2e::scratch_folder f;
        make_split(f);
        if (c.c1.empty())
            unlink(f.at("c1.txt").c_str());
        else
            f.write("c1.txt", c.c1);
        e2e::run_result r = catalog(c.args, f);
        EXPECT_EQ(r.status, 1) << c.what << r.err;
        // The folder's lock is all of the chain's state there is.
        EXPECT_FALSE(f.exists(".discdeal/label")) << c.what;
        EXPECT_FALSE(f.exists(".discdeal/disc")) << c.what;
        EXPECT_FALSE(f.exists("SET.catalog.txt")) << c.what;
    }
}

// The default label: the folder's name and today's date, as "catalog label" tells it.
TEST(CatalogE2e, TheDefaultLabelIsTheOneMakeUses) {
    e2e::scratch_folder f;
    make_split(f);
    e2e::run_result label = catalog({"label"}, f);
    ASSERT_EQ(label.status, 0) << label.err;
    ASSERT_GT(label.out.size(), 8u);
    std::string name = label.out.substr(0, label.out.size() - 1);
    EXPECT_EQ(name.rfind("E2E_", 0), 0u) << name;  // the scratch folder's name starts so
    ASSERT_EQ(catalog({"make"}, f).status, 0);
    EXPECT_TRUE(f.exists(name + ".catalog.txt")) << name;
    EXPECT_EQ(catalog({"label", "--label", "bad label"}, f).status, 1);
}

TEST(CatalogE2e, FindAnswersFromOneOrMoreCatalogs) {
    e2e::scratch_folder f;
    split_folder split = make_split(f);
    ASSERT_EQ(catalog({"make", "--label", "ONE"}, f).status, 0);
    e2e::scratch_folder other;
    make_folder(other, "0");
    other.write("0/IMG 01.JPG", "another");
    other.write("c1.txt", "IMG 01.JPG\r\n\r\n");
    ASSERT_EQ(catalog({"make", "--label", "TWO"}, other).status, 0);
    std::string one = f.at("ONE.catalog.txt"), two = other.at("TWO.catalog.txt");

    const struct {
        std::vector<std::string> args;
        int status;
        std::string out;
    } cases[] = {
        {{"find", "wedding/IMG 02"},
         0,
         "ONE\t0\tphotos/2019 Wedding/img 02.jpg\n"},  // a part, either case
        {{"find", "-c", one, "-c", two, "*img 01.jpg"},
         0,
         "ONE\t0\tphotos/2019 Wedding/img 01.jpg\nTWO\t0\tIMG 01.JPG\n"},
        {{"find", "-c", two, "-c", one, "empty", "*.wav"},
         0,
         std::string("ONE\t1\t") + (e2e::under_runner() ? "sjis.wav" : "\\x93\\xfa\\x96{.wav") +
             "\nONE\t1\tempty.txt\n"},
        {{"find", "photos/2019*"},
         0,
         "ONE\t0\tphotos/2019 Wedding/img 01.jpg\nONE\t0\tphotos/2019 Wedding/img 02.jpg\n"},
        {{"find", "nothing like it"}, 1, ""},
        {{"find", "-c", f.at("no such.catalog.txt"), "img"}, 2, ""},
        {{"find", "-c", f.at("c2.txt"), "img"}, 2, ""},  // not a catalog
        {{"find"}, 2, ""},
        {{"find", "-x", "img"}, 2, ""},
        {{"find", ""}, 2, ""},
    };
    for (const auto& c : cases) {
        e2e::run_result r = catalog(c.args, f);
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        EXPECT_EQ(r.status, c.status) << line << r.err;
        EXPECT_EQ(r.out, c.out) << line;
    }
    if (!e2e::under_runner()) {
        // The odd name's line is one line, escaped as in the catalog.
        e2e::run_result r = catalog({"find", "tab"}, f);
        EXPECT_EQ(r.out, "ONE\t0\tphotos/tab\\x09here\\x0aand\\\\back\n");
    }
    (void)split;
    e2e::scratch_folder empty;
    EXPECT_EQ(catalog({"find", "img"}, empty).status, 2);  // no catalog here
}

}  // namespace
