// mkimages.sh in a folder as "runbat b.bat" leaves it: real images of tiny disc folders with
// either builder, the fit check with --check at the exact edge of a medium (sparse files), and
// the command lines and folders it refuses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "e2e.h"
#include "tree_snapshot.h"

namespace {

const int64_t cd74_sectors = 333000;

// What a command prints on standard output; fails the test when it does not succeed.
std::string output_of(const std::string& command) {
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) {
        ADD_FAILURE() << "cannot run " << command;
        return "";
    }
    std::string out;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, p)) > 0) out.append(chunk, n);
    EXPECT_EQ(pclose(p), 0) << command;
    return out;
}

struct layout {
    const char* name;
    const char* builder;  // the command line the script's layout stands for
};
const layout layouts[] = {
    {"iso", "xorriso -as mkisofs -iso-level 3 -R -J -joliet-long"},
    {"udf", "genisoimage -iso-level 3 -R -J -udf -allow-limited-size"},
};

class MkimagesE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        if (e2e::under_runner())
            GTEST_SKIP() << "mkimages.sh runs natively";
    }
    static e2e::run_result mkimages(const std::vector<std::string>& args,
                                    const e2e::scratch_folder& f) {
        return e2e::run_program("mkimages.sh", args, f.path());
    }
};

// A split folder: disc folders 0 and 1 and the undo script beside them.
void make_split_folder(const e2e::scratch_folder& f) {
    mkdir(f.at("0").c_str(), 0777);
    mkdir(f.at("1").c_str(), 0777);
    mkdir(f.at("0/sub dir").c_str(), 0777);
    f.write("0/a b.txt", std::string(3000, 'a'));
    f.write("0/sub dir/\xe6\x97\xa5\xe6\x9c\xac.txt", "nihon");
    f.write("1/one", "1");
    f.write("b2.bat", "move \"0\\a b.txt\" .\r\n");
}

TEST_F(MkimagesE2e, WritesOneLabelledImageOfEachDiscFolder) {
    for (const layout& l : layouts) {
        SCOPED_TRACE(l.name);
        e2e::scratch_folder f;
        make_split_folder(f);
        mkdir(f.at("images").c_str(), 0777);
        // Disc 0's list goes onto its root; disc 1 has none.
        for (const char* folder : {".discdeal", ".discdeal/disc", ".discdeal/disc/0"})
            mkdir(f.at(folder).c_str(), 0777);
        f.write(".discdeal/disc/0/SHA256SUMS", "list of disc 0\n");
        const tree::snapshot before = tree::take(f.path());
        e2e::run_result r =
            mkimages({"--fs", l.name, "--out", "images", "--label", "SET", "dvd+r"}, f);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("disc 1: writing images/disc1.iso"), std::string::npos) << r.err;
        EXPECT_EQ(tree::names_in(f.at("images")),
                  (std::set<std::string>{"disc0.iso", "disc1.iso"}));
        for (const char* disc : {"0", "1"}) {
            std::string image = f.at("images/disc" + std::string(disc) + ".iso");
            EXPECT_NE(output_of("isoinfo -d -i '" + image + "'")
                          .find("Volume id: SET_" + std::string(disc)),
                      std::string::npos);
            struct stat st;
            ASSERT_EQ(stat(image.c_str(), &st), 0);
            EXPECT_EQ(st.st_size % 2048, 0);
            EXPECT_NE(r.out.find("disc " + std::string(disc) + ": " +
                                 std::to_string(st.st_size / 2048) + " sectors of 2295104"),
                      std::string::npos)
                << r.out;
        }
        // The Rock Ridge tree holds the files under their own names.
        std::string listing = output_of("isoinfo -f -R -i '" + f.at("images/disc0.iso") + "'");
        EXPECT_NE(listing.find("/a b.txt"), std::string::npos) << listing;
        EXPECT_NE(listing.find("/sub dir/\xe6\x97\xa5\xe6\x9c\xac.txt"), std::string::npos)
            << listing;
        EXPECT_NE(listing.find("/SHA256SUMS"), std::string::npos) << listing;
        EXPECT_EQ(output_of("isoinfo -f -R -i '" + f.at("images/disc1.iso") + "'").find("SHA256"),
                  std::string::npos);
        // The iso layout's images carry the session's MD5 (genisoimage records none).
        std::string md5 = output_of("xorriso -md5 on -indev '" + f.at("images/disc0.iso") +
                                    "' -check_md5 SORRY -- 2>&1; exit 0");
        EXPECT_EQ(md5.find("session data match recorded md5") != std::string::npos,
                  std::string(l.name) == "iso")
            << md5;
        // Nothing else changed.
        tree::snapshot after = tree::take(f.path(), {"images"});
        tree::snapshot expected = before;
        expected.erase("images");
        EXPECT_EQ(tree::first_difference(expected, after), "");
        EXPECT_EQ(after.size(), expected.size());
    }
}

// Disc folder 0 needs exactly a cd74's sectors, folder 1 one sector more, folder 2 more still:
// --check names 1 and 2, measures all three and writes nothing.
TEST_F(MkimagesE2e, CheckNamesEveryDiscThatDoesNotFit) {
    for (const layout& l : layouts) {
        SCOPED_TRACE(l.name);
        e2e::scratch_folder f;
        // What the builder needs besides a file's data: a folder holding one empty file, as
        // the script builds it (the iso layout's checksums are only in a written image).
        mkdir(f.at("probe").c_str(), 0777);
        f.write("probe/f", "");
        const std::string probe =
            std::string(l.builder) + " -V DISC0 " +
            (std::string(l.name) == "iso" ? "--md5 '" + f.at("probe") + "' 2>/dev/null | wc -c"
                                          : "-print-size '" + f.at("probe") + "' 2>/dev/null");
        int64_t base = std::atoll(output_of(probe).c_str());
        if (std::string(l.name) == "iso")
            base /= 2048;
        ASSERT_GT(base, 0);
        std::system(("rm -rf '" + f.at("probe") + "'").c_str());
        const int64_t exact = (cd74_sectors - base) * 2048;
        const int64_t sizes[] = {exact, exact + 1, exact + 100 * 2048};
        for (int d = 0; d < 3; ++d) {
            std::string disc = std::to_string(d);
            mkdir(f.at(disc).c_str(), 0777);
            f.write(disc + "/data.bin", "");
            ASSERT_EQ(truncate(f.at(disc + "/data.bin").c_str(), sizes[d]), 0);
        }
        f.write("b2.bat", "");
        const std::set<std::string> before = tree::names_in(f.path());
        e2e::run_result r = mkimages({"--check", "--fs", l.name, "cd74"}, f);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.out.find("disc 0: 333000 sectors of 333000 (cd74)"), std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find("disc 1: 333001 sectors, more than the 333000 of cd74"),
                  std::string::npos)
            << r.out;
        EXPECT_NE(r.err.find("do not fit on cd74: 1 2\n"), std::string::npos) << r.err;
        // Only the folder lock's state folder may appear.
        std::set<std::string> after = tree::names_in(f.path());
        after.erase(".discdeal");
        EXPECT_EQ(after, before);
        for (int d = 0; d < 3; ++d)
            EXPECT_EQ(tree::names_in(f.at(std::to_string(d))), std::set<std::string>{"data.bin"});
    }
}

// genisoimage refuses a name that is not valid in its input charset (UTF-8 here): the disc is
// named, its image is not left behind, and the other discs are still made.
TEST_F(MkimagesE2e, ADiscTheBuilderRefusesIsNamedAndLeavesNoImage) {
    struct builder_case {
        const char* title;
        std::vector<std::string> args;
        int status;
        std::set<std::string> images;
    };
    const builder_case cases[] = {
        {"measured", {"--check", "--fs", "udf", "dvd-r"}, 1, {}},
        {"written", {"--fs", "udf", "dvd-r"}, 1, {"disc1.iso"}},
        {"with the names' charset",
         {"--check", "--fs", "udf", "--charset", "cp932", "dvd-r"},
         0,
         {}},
    };
    for (const builder_case& c : cases) {
        SCOPED_TRACE(c.title);
        e2e::scratch_folder f;
        mkdir(f.at("0").c_str(), 0777);
        mkdir(f.at("1").c_str(), 0777);
        f.write("0/\x93\xfa\x96\x7b.txt", "Shift-JIS");
        f.write("1/plain.txt", "ascii");
        f.write("b2.bat", "");
        e2e::run_result r = mkimages(c.args, f);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (c.status != 0) {
            EXPECT_NE(r.err.find("no image for disc(s): 0\n"), std::string::npos) << r.err;
        }
        EXPECT_NE(r.out.find("disc 1: "), std::string::npos) << r.out;
        std::set<std::string> images;
        for (const std::string& name : tree::names_in(f.path())) {
            if (name.find(".iso") != std::string::npos)
                images.insert(name);
        }
        EXPECT_EQ(images, c.images);
    }
}

// Whether an image holds a UDF volume (its NSR descriptor).
bool holds_udf(const std::string& image) {
    FILE* in = std::fopen(image.c_str(), "rb");
    if (in == nullptr)
        return false;
    std::string head(64 * 2048, '\0');
    head.resize(std::fread(&head[0], 1, head.size(), in));
    std::fclose(in);
    return head.find("NSR02") != std::string::npos;
}

// Without --fs the layout the chain recorded in .discdeal/layout is built, and said; --fs wins
// over it, with a word when the sizes were made for the other one.
TEST_F(MkimagesE2e, BuildsTheLayoutTheChainSizedFor) {
    const struct {
        const char* recorded;  // null: no .discdeal/layout
        std::vector<std::string> args;
        bool udf;
        const char* message;  // part of standard error; "" for none
    } rows[] = {
        {nullptr, {"dvd-r"}, false, ""},
        {"udf\n", {"dvd-r"}, true, "building the udf layout, the one the discs were sized for"},
        {"iso\r\n", {"dvd-r"}, false, "building the iso layout, the one the discs were sized"},
        {"any\n", {"dvd-r"}, false, "sized for either layout (.discdeal/layout): building iso"},
        {"bytes\n", {"dvd-r"}, false, "sized by bytes only"},
        {"udf\n",
         {"--fs", "iso", "dvd-r"},
         false,
         "sized for udf (.discdeal/layout), building iso"},
        {"iso\n", {"--fs", "udf", "dvd-r"}, true, "sized for iso (.discdeal/layout), building udf"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.recorded != nullptr ? row.recorded : "none");
        e2e::scratch_folder f;
        make_split_folder(f);
        if (row.recorded != nullptr) {
            mkdir(f.at(".discdeal").c_str(), 0777);
            f.write(".discdeal/layout", row.recorded);
        }
        e2e::run_result r = mkimages(row.args, f);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find(row.message), std::string::npos) << r.err;
        EXPECT_EQ(holds_udf(f.at("disc0.iso")), row.udf);
    }
}

// A builder that shows no progress for --stall seconds is stopped: its disc is named, no part of
// its image stays, and the other discs are still made. One that shows progress is let run.
TEST_F(MkimagesE2e, ABuilderWithoutProgressIsStoppedAndItsDiscNamed) {
    // Stand-ins for the builder: they hang on folder 0 (silent, or after writing a little),
    // and on folder 1 write a slow trickle of messages before a small image or size.
    const char* const stand_in =
        "#!/bin/sh\n"
        "for a; do folder=$a; done\n"
        "if [ \"$folder\" = 0 ]; then printf 'part' >&1; exec sleep 600; fi\n"
        "for i in 1 2 3 4 5 6; do echo working >&2; sleep 0.5; done\n"
        "case \" $* \" in *' -print-size '*) echo 200 ;; *) head -c 4096 /dev/zero ;; esac\n";
    e2e::scratch_folder bin;
    for (const char* builder : {"xorriso", "genisoimage"}) {
        bin.write(builder, stand_in);
        ASSERT_EQ(chmod(bin.at(builder).c_str(), 0755), 0);
    }
    const std::string path = "PATH=" + bin.path() + ":" + std::getenv("PATH");
    const struct {
        std::vector<std::string> args;
        std::set<std::string> images;
    } rows[] = {
        {{"--stall", "2", "--check", "--fs", "udf", "dvd-r"}, {}},
        {{"--stall", "2", "--fs", "udf", "dvd-r"}, {"disc1.iso"}},
        {{"--stall", "2", "dvd-r"}, {"disc1.iso"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.args.size());
        e2e::scratch_folder f;
        make_split_folder(f);
        e2e::run_result r = e2e::run_program("mkimages.sh", row.args, f.path(), {path});
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("disc 0: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("showed no progress for 2 seconds: stopped, no image"),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("no image for disc(s): 0\n"), std::string::npos) << r.err;
        EXPECT_NE(r.out.find("disc 1: "), std::string::npos) << r.out;
        std::set<std::string> images;
        for (const std::string& name : tree::names_in(f.path()))
            if (name.find(".iso") != std::string::npos)
                images.insert(name);
        EXPECT_EQ(images, row.images);
    }
    e2e::scratch_folder f;
    make_split_folder(f);
    e2e::run_result r = e2e::run_program("mkimages.sh", {"--stall", "x", "dvd-r"}, f.path());
    EXPECT_EQ(r.status, 2) << r.err;
}

// The real bridge builder never finishes on a link whose target is a part of 200 bytes and one
// of 149: the watchdog stops it and names the disc.
TEST_F(MkimagesE2e, TheBridgeBuilderThatNeverFinishesIsStopped) {
    for (const char* mode : {"--check", "--out"}) {
        SCOPED_TRACE(mode);
        e2e::scratch_folder f;
        make_split_folder(f);
        const std::string target = std::string(200, 'p') + "/" + std::string(149, 'p');
        ASSERT_EQ(symlink(target.c_str(), f.at("0/far").c_str()), 0);
        std::vector<std::string> args = {"--stall", "2", "--fs", "udf", mode, "dvd-r"};
        if (std::string(mode) == "--out")
            args.insert(args.begin() + 5, ".");
        e2e::run_result r = mkimages(args, f);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("disc 0: genisoimage showed no progress for 2 seconds"),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.out.find("disc 1: "), std::string::npos) << r.out;
        EXPECT_FALSE(f.exists("disc0.iso"));
    }
}

struct refusal {
    const char* title;
    std::vector<std::string> args;
    int status;
    const char* message;  // part of standard error
};

// Nothing is written in any of these; disc1.iso, there already, stays as it was.
TEST_F(MkimagesE2e, RefusesBadCommandLinesUnsplitFoldersAndExistingImages) {
    const refusal refusals[] = {
        {"no medium", {}, 2, "usage: mkimages.sh"},
        {"two media", {"dvd-r", "dvd+r"}, 2, "usage: mkimages.sh"},
        {"unknown medium", {"dvd-ram"}, 2, "no medium named 'dvd-ram'"},
        {"medium in capitals", {"DVD-R"}, 2, "no medium named 'DVD-R'"},
        {"unknown layout", {"--fs", "hfs", "dvd-r"}, 2, "usage: mkimages.sh"},
        {"layout missing", {"dvd-r", "--fs"}, 2, "usage: mkimages.sh"},
        {"unknown option", {"-x", "dvd-r"}, 2, "usage: mkimages.sh"},
        {"no folder for the images", {"--out", "nowhere", "dvd-r"}, 1, "no folder 'nowhere'"},
        {"an image there already", {"dvd-r"}, 1, "there already: disc1.iso\n"},
        {"label in small letters", {"--label", "set", "dvd-r"}, 2, "a label holds only A-Z"},
    };
    for (const refusal& c : refusals) {
        SCOPED_TRACE(c.title);
        e2e::scratch_folder f;
        make_split_folder(f);
        f.write("disc1.iso", "mine");
        const tree::snapshot before = tree::take(f.path());
        e2e::run_result r = mkimages(c.args, f);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(tree::first_difference(before, tree::take(f.path())), "");
        EXPECT_EQ(tree::take(f.path()).size(), before.size());
    }
    // A folder that is not split: no b2.bat beside folder 0.
    e2e::scratch_folder f;
    make_split_folder(f);
    std::remove(f.at("b2.bat").c_str());
    e2e::run_result r = mkimages({"dvd-r"}, f);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("run runbat b.bat first"), std::string::npos) << r.err;
    EXPECT_FALSE(f.exists("disc0.iso"));
}

}  // namespace
