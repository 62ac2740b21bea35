// burndiscs.sh in a split folder, onto files standing in for drives (xorriso's stdio:
// pseudo-drives): each disc labelled, carrying its list and MD5s, read back and recorded, never
// written twice unless asked; media that are not blank or too small refused before writing;
// the prompts on a terminal, and no hang without one; the volume labels from the set's label.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "e2e.h"
#include "tree_snapshot.h"

namespace {

// Disc folders 0 and 1 as runbat b.bat leaves them, each with its list in .discdeal/disc/N/.
void make_split_folder(const e2e::scratch_folder& f) {
    for (const char* folder : {"0", "0/sub dir", "1", ".discdeal", ".discdeal/disc",
                               ".discdeal/disc/0", ".discdeal/disc/1"})
        mkdir(f.at(folder).c_str(), 0777);
    f.write("0/a b.txt", std::string(5000, 'a'));
    f.write("0/sub dir/x'y", "xy");
    f.write("1/one", "1");
    f.write("b2.bat", "");
    for (const char* disc : {"0", "1"}) {
        std::string list = f.at(".discdeal/disc/" + std::string(disc) + "/SHA256SUMS");
        e2e::run_result r = e2e::run_command(
            {"sh", "-c", "cd \"$1\" && find . -type f -printf '%P\\0' | xargs -0 sha256sum >\"$2\"",
             "sh", disc, list},
            f.path());
        ASSERT_EQ(r.status, 0) << r.err;
    }
}

std::string drive_of(const e2e::scratch_folder& f, int disc) {
    return f.at("drive" + std::to_string(disc) + ".iso");
}

e2e::run_result burn(const e2e::scratch_folder& f, std::vector<std::string> args) {
    args.insert(args.begin(),
                {"--yes", "--label", "SET", "--drive", "stdio:" + f.at("drive{N}.iso")});
    return e2e::run_program("burndiscs.sh", args, f.path());
}

std::string output_of(const std::vector<std::string>& argv, const std::string& cwd) {
    e2e::run_result r = e2e::run_command(argv, cwd);
    return r.out + r.err;
}

class BurndiscsE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        if (e2e::under_runner())
            GTEST_SKIP() << "burndiscs.sh runs natively";
    }
};

TEST_F(BurndiscsE2e, BurnsEachDiscOntoItsDriveChecksItAndNeverTwice) {
    e2e::scratch_folder f;
    make_split_folder(f);
    const tree::snapshot before = tree::take(f.path(), {".discdeal"});
    e2e::run_result r = burn(f, {});
    ASSERT_EQ(r.status, 0) << r.err;
    for (int disc : {0, 1}) {
        SCOPED_TRACE(disc);
        const std::string d = std::to_string(disc);
        EXPECT_NE(
            r.err.find("disc " + d + " (" + std::to_string(disc + 1) + " of 2), label SET_" + d),
            std::string::npos)
            << r.err;
        EXPECT_NE(r.out.find("disc " + d + ": SET_" + d + " written and checked"),
                  std::string::npos)
            << r.out;
        const std::string info = output_of({"isoinfo", "-d", "-i", drive_of(f, disc)}, f.path());
        EXPECT_NE(info.find("Volume id: SET_" + d), std::string::npos) << info;
        const std::string listing =
            output_of({"isoinfo", "-f", "-R", "-i", drive_of(f, disc)}, f.path());
        EXPECT_NE(listing.find("/SHA256SUMS"), std::string::npos) << listing;
        const std::string md5 = output_of(
            {"xorriso", "-md5", "on", "-indev", drive_of(f, disc), "-check_md5", "SORRY", "--"},
            f.path());
        EXPECT_NE(md5.find("session data match recorded md5"), std::string::npos) << md5;
    }
    // The burnt disc is what mkimages.sh makes of the folder: one layout.
    mkdir(f.at("images").c_str(), 0777);
    e2e::run_result images =
        e2e::run_program("mkimages.sh", {"--label", "SET", "--out", "images", "dvd-r"}, f.path());
    ASSERT_EQ(images.status, 0) << images.err;
    struct stat burnt, made;
    ASSERT_EQ(stat(drive_of(f, 0).c_str(), &burnt), 0);
    ASSERT_EQ(stat(f.at("images/disc0.iso").c_str(), &made), 0);
    EXPECT_EQ(burnt.st_size, made.st_size);
    EXPECT_EQ(output_of({"isoinfo", "-f", "-R", "-i", drive_of(f, 0)}, f.path()),
              output_of({"isoinfo", "-f", "-R", "-i", f.at("images/disc0.iso")}, f.path()));
    std::system(("rm -rf '" + f.at("images") + "'").c_str());
    // The disc folders are as they were; the record names both discs.
    tree::snapshot after = tree::take(f.path(), {".discdeal", "drive0.iso", "drive1.iso"});
    EXPECT_EQ(tree::first_difference(before, after), "");
    const std::string record = f.read(".discdeal/burned");
    EXPECT_NE(record.find("0\tSET_0\tchecked\n"), std::string::npos) << record;
    EXPECT_NE(record.find("1\tSET_1\tchecked\n"), std::string::npos) << record;

    // Again: nothing is written.
    const tree::snapshot burnt_once = tree::take(f.path());
    r = burn(f, {});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("written before (see .discdeal/burned; --again writes them anew): 0 1"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(tree::first_difference(burnt_once, tree::take(f.path())), "");

    // --again onto a disc that holds one already: refused, nothing written.
    r = burn(f, {"--disc", "1", "--again"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("disc 1: the medium in stdio:" + drive_of(f, 1) + " is not blank"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("not written or not matching: 1\n"), std::string::npos) << r.err;
    EXPECT_EQ(tree::first_difference(burnt_once, tree::take(f.path())), "");
    // ... and onto a blank one: only disc 1 is written.
    std::remove(drive_of(f, 1).c_str());
    r = burn(f, {"--disc", "1", "--again"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(f.exists("drive1.iso"));
    EXPECT_EQ(tree::take(f.path())["drive0.iso"], burnt_once.at("drive0.iso"));
    EXPECT_EQ(r.out, "disc 1: SET_1 written and checked\n");
}

// A disc that needs more than the medium has is not written. The medium is a file on a small
// file system of its own (a tmpfs in a user namespace), as large as that file system's room.
TEST_F(BurndiscsE2e, AMediumTooSmallIsRefusedBeforeWriting) {
    e2e::scratch_folder f;
    make_split_folder(f);
    f.write("0/large", std::string(3 << 20, 'x'));
    mkdir(f.at("small").c_str(), 0777);
    const std::string script =
        "mount -t tmpfs -o size=2m none \"$1\" || exit 77; cd \"$2\" && \"$3\" --yes --disc 0 "
        "--label SET --drive \"stdio:$1/drive.iso\"; status=$?; ls \"$1\"; exit $status";
    e2e::run_result r = e2e::run_command({"unshare", "-rm", "sh", "-c", script, "sh", f.at("small"),
                                          f.path(), e2e::program_path("burndiscs.sh")},
                                         f.path());
    if (r.status == 77 || r.err.find("unshare:") != std::string::npos)
        GTEST_SKIP() << "no user namespace to mount a small file system in: " << r.err;
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("disc 0: needs "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(": nothing written"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << "the medium is left as it was";
    EXPECT_FALSE(f.exists(".discdeal/burned"));
}

// On a terminal it asks before each disc: q stops before anything is written, Enter goes on.
TEST_F(BurndiscsE2e, AsksOnTheTerminal) {
    struct answer_case {
        const char* answer;
        int status;
        bool written;
    };
    for (const answer_case& c : {answer_case{"q\n", 1, false}, answer_case{"\n", 0, true}}) {
        SCOPED_TRACE(c.answer);
        e2e::scratch_folder f;
        make_split_folder(f);
        const std::string command = "'" + e2e::program_path("burndiscs.sh") +
                                    "' --disc 0 --label SET --drive 'stdio:" + drive_of(f, 0) + "'";
        e2e::run_result r = e2e::run_command(
            {"sh", "-c", "printf '" + std::string(c.answer) + "' | script -qec \"$1\" /dev/null",
             "sh", command},
            f.path());
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        EXPECT_NE(r.out.find("Ready? [Enter: go on, q: stop]"), std::string::npos) << r.out;
        EXPECT_EQ(f.exists("drive0.iso"), c.written);
        EXPECT_FALSE(f.exists("drive1.iso"));
    }
}

// Each of these writes nothing and ends at once, also without a terminal to ask on.
TEST_F(BurndiscsE2e, RefusesWithoutWriting) {
    struct refusal {
        const char* title;
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    const refusal refusals[] = {
        {"no terminal and no --yes", {"--disc", "0"}, 2, "no terminal to ask on"},
        {"no such disc", {"--yes", "--disc", "2"}, 2, "there is no disc 2: the discs are 0 to 1"},
        {"not a number", {"--yes", "--disc", "one"}, 2, "--disc takes a disc's number"},
        {"unknown option", {"--yes", "--fast"}, 2, "usage: burndiscs.sh"},
    };
    for (const refusal& c : refusals) {
        SCOPED_TRACE(c.title);
        e2e::scratch_folder f;
        make_split_folder(f);
        const tree::snapshot before = tree::take(f.path());
        std::vector<std::string> argv{"setsid", "-w", e2e::program_path("burndiscs.sh"), "--drive",
                                      "stdio:" + f.at("drive{N}.iso")};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        e2e::run_result r = e2e::run_command(argv, f.path());
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(tree::first_difference(before, tree::take(f.path())), "");
    }
    e2e::scratch_folder f;
    make_split_folder(f);
    std::remove(f.at("b2.bat").c_str());
    e2e::run_result r = burn(f, {});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("run runbat b.bat first"), std::string::npos) << r.err;
}

// The set's label: the one given, else the one catalog make kept, else catalog's default for
// the folder; one that cannot be a volume label is refused before anything is written.
TEST_F(BurndiscsE2e, TheVolumeLabelIsTheSetsLabel) {
    struct label_case {
        const char* title;
        std::vector<std::string> args;
        const char* kept;   // .discdeal/label, or nullptr
        const char* label;  // disc 0's volume label, or nullptr for a refusal
    };
    const label_case cases[] = {
        {"given", {"--label", "MINE"}, nullptr, "MINE_0"},
        {"kept", {}, "KEPT\n", "KEPT_0"},
        {"given over kept", {"--label", "MINE"}, "KEPT\n", "MINE_0"},
        {"kept but bad", {}, "bad one\n", nullptr},
        {"given but bad", {"--label", "ABCDEFGHIJKLMNO"}, nullptr, nullptr},
        {"the default", {}, nullptr, ""},
    };
    for (const label_case& c : cases) {
        SCOPED_TRACE(c.title);
        e2e::scratch_folder f;
        make_split_folder(f);
        if (c.kept != nullptr)
            f.write(".discdeal/label", c.kept);
        std::vector<std::string> args{"--yes", "--disc", "0", "--drive", "stdio:" + drive_of(f, 0)};
        args.insert(args.end(), c.args.begin(), c.args.end());
        e2e::run_result r = e2e::run_program("burndiscs.sh", args, f.path());
        if (c.label == nullptr) {
            EXPECT_EQ(r.status, 2) << r.err;
            EXPECT_NE(r.err.find("catalog: "), std::string::npos) << r.err;
            EXPECT_FALSE(f.exists("drive0.iso"));
            continue;
        }
        ASSERT_EQ(r.status, 0) << r.err;
        std::string label = c.label;
        if (label.empty()) {
            e2e::run_result d = e2e::run_program("catalog", {"label"}, f.path());
            ASSERT_EQ(d.status, 0) << d.err;
            label = d.out.substr(0, d.out.size() - 1) + "_0";
        }
        const std::string info = output_of({"isoinfo", "-d", "-i", drive_of(f, 0)}, f.path());
        EXPECT_NE(info.find("Volume id: " + label + "\n"), std::string::npos) << info;
    }
}

}  // namespace
