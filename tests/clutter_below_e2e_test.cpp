// The desktop's own files inside the entries: the chain records their patterns in
// .discdeal/exclude, weigher leaves them out of the sizes (split pieces and SHA256SUMS lines
// included) and "catalog make" out of its lists, so a folder with clutter below its entries is
// sized and recorded as its clean twin is, and a builder given the same file (-exclude-list)
// makes the same image of it. --keep-clutter records nothing and packs them all.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "e2e.h"
#include "tree_snapshot.h"

namespace {

const char* const clutter_patterns = ".DS_Store\nThumbs.db\ndesktop.ini\n._*\n";

// An album larger than the capacity below, so that --split takes it apart; with clutter, the
// desktop's files at every level, a large one among them, and a folder named like one.
void make_album(const e2e::scratch_folder& f, bool with_clutter) {
    for (const char* folder : {"album", "album/sub"}) mkdir(f.at(folder).c_str(), 0777);
    for (const char* name : {"a.jpg", "c.jpg", "d.jpg"})
        f.write(std::string("album/") + name, std::string(40000, name[0]));
    f.write("album/sub/b.jpg", std::string(5000, 'b'));
    if (!with_clutter)
        return;
    f.write("album/.DS_Store", std::string(50000, 'x'));
    f.write("album/._a.jpg", "resource fork");
    f.write("album/sub/Thumbs.db", std::string(9000, 't'));
    f.write("album/sub/desktop.ini", "[.ShellClassInfo]");
    mkdir(f.at("album/._folder").c_str(), 0777);
    f.write("album/._folder/inside.jpg", std::string(3000, 'i'));
    f.write(".DS_Store", "top");
}

// The sectors xorriso's image of `folder` takes, the patterns of `exclude_list` left out.
int64_t image_sectors(const std::string& folder, const std::string& exclude_list) {
    std::string command = "cd '" + folder + "' && LC_ALL=C timeout 120 xorriso -as mkisofs " +
                          "-iso-level 3 -R -J -joliet-long -print-size -exclude-list '" +
                          exclude_list + "' . 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return -1;
    char line[64] = "";
    bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    return pclose(pipe) == 0 && read ? std::atoll(line) : -1;
}

TEST(clutter_below, is_sized_and_recorded_as_absent_and_kept_when_told) {
    if (e2e::under_runner())
        GTEST_SKIP() << "the shell scripts and xorriso run natively";
    const std::vector<std::string> chain = {"--fs", "iso",    "--split", "--catalog",
                                            "-s",   "140000", "-t",      "1"};
    e2e::scratch_folder clean, cluttered;
    make_album(clean, false);
    make_album(cluttered, true);
    const tree::snapshot before = tree::take(cluttered.path());
    for (const e2e::scratch_folder* f : {&clean, &cluttered}) {
        e2e::run_result r = e2e::run_program("all.sh", chain, f->path());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(f->read(".discdeal/exclude"), clutter_patterns);
    }
    // The same pieces with the same sizes: a split, no clutter among the pieces.
    std::string sizes = clean.read("sizelist.txt");
    EXPECT_NE(sizes.find("album/a.jpg"), std::string::npos) << sizes;
    EXPECT_EQ(cluttered.read("sizelist.txt"), sizes);
    EXPECT_EQ(cluttered.read("c1.txt"), clean.read("c1.txt"));

    for (const e2e::scratch_folder* f : {&clean, &cluttered}) {
        ASSERT_EQ(e2e::run_program("runbat", {"b.bat"}, f->path()).status, 0);
        e2e::run_result made = e2e::run_program("catalog", {"make", "--label", "SET"}, f->path());
        ASSERT_EQ(made.status, 0) << made.err;
    }
    std::string catalog = cluttered.read("SET.catalog.txt");
    for (const char* name : {".DS_Store", "._", "Thumbs.db", "desktop.ini"})
        EXPECT_EQ(catalog.find(name), std::string::npos) << name << "\n" << catalog;
    for (int disc = 0; cluttered.exists(std::to_string(disc)); ++disc) {
        SCOPED_TRACE(disc);
        std::string own = ".discdeal/disc/" + std::to_string(disc) + "/SHA256SUMS";
        EXPECT_EQ(cluttered.read(own), clean.read(own));
        // The clutter went into the disc folder with its entry; the builder leaves it out.
        std::string folder = std::to_string(disc);
        EXPECT_EQ(image_sectors(cluttered.at(folder), cluttered.at(".discdeal/exclude")),
                  image_sectors(clean.at(folder), clean.at(".discdeal/exclude")));
    }
    // The clutter of a split folder stayed in it; the undo puts every piece back beside it.
    EXPECT_TRUE(cluttered.exists("album/.DS_Store"));
    ASSERT_EQ(e2e::run_program("runbat", {"b2.bat"}, cluttered.path()).status, 0);
    std::set<std::string> records = tree::chain_files();
    records.insert({"SET.catalog.txt", "SET.catalog.html"});
    EXPECT_EQ(tree::first_difference(before, tree::take(cluttered.path(), records)), "");

    e2e::scratch_folder kept;
    make_album(kept, true);
    std::vector<std::string> keeping = chain;
    keeping.insert(keeping.begin(), "--keep-clutter");
    ASSERT_EQ(e2e::run_program("all.sh", keeping, kept.path()).status, 0);
    EXPECT_EQ(kept.read(".discdeal/exclude"), "");
    std::string kept_sizes = kept.read("sizelist.txt");
    EXPECT_NE(kept_sizes.find("album/.DS_Store"), std::string::npos) << kept_sizes;
    EXPECT_NE(kept_sizes.find(".DS_Store\r\n"), std::string::npos) << kept_sizes;
}

}  // namespace
