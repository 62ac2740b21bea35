// checkdisc.sh on an image mkimages.sh made (with the disc's SHA256SUMS and xorriso's MD5s),
// on a copy of it in a folder, and on both damaged: a byte changed inside a file's data, the
// image cut short, a file removed or added in the copy. Each fault names the files it hits
// (also one whose name holds a newline and a backslash) and only those; an intact disc passes.
// Given the set's catalog, a disc whose own list was rewritten with a file is caught too.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "e2e.h"

namespace {

// The names on the disc, as checkdisc.sh shows them (a control byte or '\' as \ooo).
const char* const big = "big.bin";
const char* const odd_name = "odd\nname\\x";  // shown as odd\012name\134x
const char* const odd_shown = "odd\\012name\\134x";

// A split folder of one disc: its list made by sha256sum, its image made by mkimages.sh.
void make_disc(const e2e::scratch_folder& f, bool with_list) {
    for (const char* folder : {"0", "0/sub", ".discdeal", ".discdeal/disc", ".discdeal/disc/0"})
        mkdir(f.at(folder).c_str(), 0777);
    std::string data(300000, '\0');
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 % 251);
    f.write(std::string("0/") + big, data);
    f.write(std::string("0/sub/") + odd_name, "odd");
    f.write("0/sub/it's", "quote");
    f.write("0/\xe6\x97\xa5\xe6\x9c\xac.txt", "nihon");
    f.write("0/empty", "");
    f.write("b2.bat", "");
    if (with_list) {
        e2e::run_result r =
            e2e::run_command({"sh", "-c",
                              "cd 0 && find . -type f -printf '%P\\0' | xargs -0 sha256sum "
                              ">../.discdeal/disc/0/SHA256SUMS"},
                             f.path());
        ASSERT_EQ(r.status, 0) << r.err;
    }
    e2e::run_result r = e2e::run_program("mkimages.sh", {"--label", "CHECK", "dvd-r"}, f.path());
    ASSERT_EQ(r.status, 0) << r.err;
}

// The first sector of a file's data in an image.
int64_t data_sector(const e2e::scratch_folder& f, const std::string& image,
                    const std::string& path) {
    e2e::run_result r = e2e::run_command(
        {"xorriso", "-indev", image, "-find", path, "-exec", "report_lba", "--"}, f.path());
    size_t at = r.out.find("File data lba:");
    if (at == std::string::npos)
        return -1;
    size_t comma = r.out.find(',', at);
    return std::atoll(r.out.c_str() + comma + 1);
}

void change_byte(const std::string& file, int64_t offset) {
    std::fstream io(file, std::ios::in | std::ios::out | std::ios::binary);
    io.seekg(offset);
    char c = 0;
    io.get(c);
    io.seekp(offset);
    io.put(static_cast<char>(c ^ 0x55));
}

e2e::run_result check(const e2e::scratch_folder& f, const std::string& source) {
    return e2e::run_program("checkdisc.sh", {source}, f.path());
}

class CheckdiscE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        if (e2e::under_runner())
            GTEST_SKIP() << "checkdisc.sh runs natively";
    }
};

TEST_F(CheckdiscE2e, AnIntactDiscPasses) {
    e2e::scratch_folder f;
    make_disc(f, true);
    e2e::run_result r = check(f, "disc0.iso");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "checkdisc.sh: disc0.iso: all 5 files match\n");
    // The same disc as a drive, and copied into a folder.
    r = check(f, "stdio:" + f.at("disc0.iso"));
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    mkdir(f.at("copy").c_str(), 0777);
    e2e::run_result copy = e2e::run_command(
        {"xorriso", "-osirrox", "on", "-indev", "disc0.iso", "-extract", "/", "copy"}, f.path());
    ASSERT_EQ(copy.status, 0) << copy.err;
    r = check(f, "copy");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "checkdisc.sh: copy: all 5 files match\n");
}

// Damage to an image: each case names exactly the files it hits.
TEST_F(CheckdiscE2e, DamageToAnImageNamesTheFilesItHits) {
    struct damage_case {
        const char* title;
        const char* file;  // whose data is hit, as on the disc
        bool cut;          // cut the image short inside that file's data, else change a byte
        std::vector<std::string> lines;
    };
    const damage_case cases[] = {
        {"a byte of a file",
         "/big.bin",
         false,
         {"big.bin: differs from its checksum\n",
          "big.bin: differs from its MD5 recorded on the disc\n"}},
        {"a byte of the odd name",
         "/sub/odd\nname\\x",
         false,
         {std::string(odd_shown) + ": differs from its checksum\n"}},
        {"cut short", "/big.bin", true, {"big.bin: cannot be read\n", "the disc: only "}},
    };
    for (const damage_case& c : cases) {
        SCOPED_TRACE(c.title);
        e2e::scratch_folder f;
        make_disc(f, true);
        const std::string image = f.at("disc0.iso");
        int64_t sector = data_sector(f, image, c.file);
        ASSERT_GT(sector, 0);
        if (c.cut)
            ASSERT_EQ(truncate(image.c_str(), (sector + 2) * 2048), 0);
        else
            change_byte(image, sector * 2048 + 1);
        e2e::run_result r = check(f, "disc0.iso");
        EXPECT_EQ(r.status, 1) << r.err;
        for (const std::string& line : c.lines)
            EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
        // The files the damage misses are not named: for a cut, those whose data lie before it.
        struct other {
            const char* path;
            const char* shown;
        };
        for (const other& o : {other{"/sub/it's", "it's"}, other{"/empty", "empty"},
                               other{"/\xe6\x97\xa5\xe6\x9c\xac.txt", "\xe6\x97\xa5"}}) {
            bool hit = c.cut && std::string(o.path) != "/empty" &&
                       data_sector(f, image, o.path) >= sector + 2;
            EXPECT_EQ(r.out.find(o.shown) != std::string::npos, hit) << o.path << "\n" << r.out;
        }
        EXPECT_NE(r.err.find("does not match"), std::string::npos) << r.err;
    }
}

// A copy in a folder: a file missing, one added, one changed.
TEST_F(CheckdiscE2e, ACopyInAFolderNamesMissingExtraAndChangedFiles) {
    e2e::scratch_folder f;
    make_disc(f, true);
    mkdir(f.at("copy").c_str(), 0777);
    e2e::run_result copy = e2e::run_command(
        {"xorriso", "-osirrox", "on", "-indev", "disc0.iso", "-extract", "/", "copy"}, f.path());
    ASSERT_EQ(copy.status, 0) << copy.err;
    chmod(f.at("copy/sub").c_str(), 0755);
    std::remove(f.at("copy/sub/it's").c_str());
    f.write("copy/sub/new file", "new");
    chmod(f.at("copy/empty").c_str(), 0644);
    f.write("copy/empty", "no longer empty");
    e2e::run_result r = check(f, "copy");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out,
              "empty: differs from its checksum\n"
              "sub/it's: missing\n"
              "sub/new file: extra (not in SHA256SUMS)\n");
}

// Without SHA256SUMS, an image is checked by its MD5s alone; a folder cannot be checked.
TEST_F(CheckdiscE2e, WithoutAListTheMd5sAlone) {
    e2e::scratch_folder f;
    make_disc(f, false);
    e2e::run_result r = check(f, "disc0.iso");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.err.find("carries no SHA256SUMS"), std::string::npos) << r.err;
    change_byte(f.at("disc0.iso"), data_sector(f, f.at("disc0.iso"), "/big.bin") * 2048);
    r = check(f, "disc0.iso");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, "big.bin: differs from its MD5 recorded on the disc\n");
    r = check(f, "0");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("holds no SHA256SUMS"), std::string::npos) << r.err;
}

// Given the set's catalog, a disc is also held against it: a file changed together with the
// disc's own list is seen only there. The set is made by the chain and catalog make.
TEST_F(CheckdiscE2e, TheCatalogSeesWhatTheDiscsOwnListHides) {
    e2e::scratch_folder f;
    mkdir(f.at("photos").c_str(), 0777);
    f.write("photos/a.jpg", std::string(40000, 'a'));
    f.write("photos/b.jpg", std::string(50000, 'b'));
    f.write("notes.txt", "notes");
    for (const std::vector<std::string>& step :
         {std::vector<std::string>{"all.sh", "--catalog", "-s", "cd74", "-t", "1"},
          {"runbat", "b.bat"},
          {"catalog", "make", "--label", "SET"},
          {"mkimages.sh", "cd74"}}) {
        e2e::run_result r = e2e::run_program(step[0], {step.begin() + 1, step.end()}, f.path());
        ASSERT_EQ(r.status, 0) << step[0] << r.out << r.err;
    }
    e2e::run_result r =
        e2e::run_program("checkdisc.sh", {"--catalog", "SET.catalog.txt", "disc0.iso"}, f.path());
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "checkdisc.sh: disc0.iso: all 3 files match\n");
    // A copy of the disc named after its volume label, one file and its line rewritten.
    mkdir(f.at("SET_0").c_str(), 0777);
    ASSERT_EQ(e2e::run_command(
                  {"xorriso", "-osirrox", "on", "-indev", "disc0.iso", "-extract", "/", "SET_0"},
                  f.path())
                  .status,
              0);
    r = e2e::run_command(
        {"sh", "-c",
         "chmod -R u+w SET_0 && echo changed >SET_0/notes.txt && cd SET_0 && "
         "sed -i \"s/^[0-9a-f]*  notes.txt$/$(sha256sum notes.txt | sed 's/ .*//')  notes.txt/\" "
         "SHA256SUMS"},
        f.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(check(f, "SET_0").status, 0) << "the disc's own list agrees with it";
    r = e2e::run_program("checkdisc.sh", {"--catalog", "SET.catalog.txt", "SET_0"}, f.path());
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, "notes.txt: differs from the catalog\n");
    // A disc the catalog does not hold.
    r = e2e::run_program("checkdisc.sh",
                         {"--catalog", "SET.catalog.txt", "--disc", "SET_4", "SET_0"}, f.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("has no disc 4 of the set SET"), std::string::npos) << r.err;
}

TEST_F(CheckdiscE2e, RefusesBadCommandLines) {
    e2e::scratch_folder f;
    for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                                 {"a", "b"},
                                                 {"--fast", "a"},
                                                 {"--disc", "SET_0", "a"},
                                                 {"--catalog", "nowhere.txt", "a"}}) {
        e2e::run_result r = e2e::run_program("checkdisc.sh", args, f.path());
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("checkdisc.sh"), std::string::npos) << r.err;
    }
    e2e::run_result r = check(f, "stdio:" + f.at("nothing.iso"));
    EXPECT_EQ(r.status, 1) << r.err;
}

}  // namespace
