// Files larger than a disc: all.sh --cut cuts each into pieces that fit, the pieces travel to
// their discs and back, and "cutter join" gives back every file byte for byte with its mode and
// time; the join scripts beside the last piece join the file without the chain; cutter killed
// at any of its writes, flushes, renames or removals loses nothing, whichever way it is then
// taken (the cut run again, or the join).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "e2e.h"
#include "tree_snapshot.h"

namespace {

// Writes `bytes` of random data at `offset` of the file at `path`, making it as needed.
void write_at(const std::string& path, int64_t offset, size_t bytes, uint32_t seed) {
    std::mt19937 random(seed);
    std::string data(bytes, '\0');
    for (char& c : data) c = static_cast<char>(random());
    int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(pwrite(fd, data.data(), data.size(), offset), static_cast<ssize_t>(data.size()));
    close(fd);
}

// A sparse file of `size` bytes with random data at its start, its end and around every
// multiple of 2048 near `boundary_every` (where pieces end), so that a join that drops, doubles
// or swaps a piece's bytes shows; mode 0640 and a time to the nanosecond.
void sparse_file(const std::string& path, int64_t size, int64_t boundary_every, uint32_t seed) {
    ASSERT_EQ(truncate(path.c_str(), 0) == 0 || errno == ENOENT, true);
    write_at(path, 0, 4096, seed);
    for (int64_t at = boundary_every - 8192; at + 16384 < size; at += boundary_every)
        write_at(path, at, 16384, seed + static_cast<uint32_t>(at));
    write_at(path, size - 4096, 4096, seed + 1);
    chmod(path.c_str(), 0640);
    struct timespec times[2] = {{0, UTIME_OMIT}, {1577934245, 123456789}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// Bytes, mode and time of every file below `root`, the chain's own files left out.
tree::snapshot detailed(const std::string& root) {
    tree::snapshot s = tree::take(root, tree::chain_files());
    for (auto& [path, what] : s) {
        struct stat st;
        if (what[0] == 'f' && stat((root + "/" + path).c_str(), &st) == 0)
            what += "|" + std::to_string(st.st_mode) + "|" + std::to_string(st.st_mtim.tv_sec) +
                    "." + std::to_string(st.st_mtim.tv_nsec);
    }
    return s;
}

e2e::run_result run_ok(const std::string& program, const std::vector<std::string>& args,
                       const std::string& folder) {
    e2e::run_result r = e2e::run_program(program, args, folder);
    EXPECT_EQ(r.status, 0) << program << ": " << r.err;
    return r;
}

constexpr int64_t capacity = 1 << 20;  // small discs, so that a few MB make several pieces

void library(const e2e::scratch_folder& f) {
    sparse_file(f.at("video.mkv"), 3 * capacity + 12345, capacity - 65536, 1);
    f.write("notes.txt", "small\n");
    // Left out of the list, so not cut either.
    f.write("skip.iso", "");
    ASSERT_EQ(truncate(f.at("skip.iso").c_str(), 3 * capacity), 0);
    mkdir(f.at("2019").c_str(), 0755);
    sparse_file(f.at("2019/clip.mov"), 2 * capacity - 4096, capacity - 65536, 2);
    f.write("2019/a.jpg", std::string(5000, 'a'));
}

TEST(CutterE2e, TheChainCutsMovesAndJoinsEveryFileBackAsItWas) {
    e2e::scratch_folder f;
    library(f);
    tree::snapshot before = detailed(f.path());
    std::string cap = std::to_string(capacity);

    // Without --cut nothing is packed, and every such file is named with its size.
    e2e::run_result refused =
        e2e::run_program("all.sh", {"--split", "--exclude", "skip*", "-s", cap}, f.path());
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("video.mkv"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("2019/clip.mov"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find(cap), std::string::npos) << refused.err;
    EXPECT_FALSE(f.exists("c1.txt"));
    EXPECT_FALSE(f.exists("sizelist.txt"));

    run_ok("all.sh", {"--cut", "--split", "--exclude", "skip*", "-s", cap, "-t", "1"}, f.path());
    EXPECT_TRUE(f.exists("skip.iso"));
    std::string sizes = f.read("sizelist.txt");
    for (const char* piece : {"video.mkv.part01of04", "video.mkv.part04of04",
                              "2019/clip.mov.part01of03", "2019/clip.mov.part03of03"})
        EXPECT_NE(sizes.find(piece), std::string::npos) << piece << " in\n" << sizes;
    EXPECT_FALSE(f.exists("video.mkv"));
    EXPECT_TRUE(f.exists("video.mkv.part04of04/join.sh"));
    EXPECT_TRUE(f.exists("video.mkv.part04of04/join.bat"));
    EXPECT_EQ(f.read("video.mkv.part04of04/video.mkv.sha256").size(), 64 + 2 + 9 + 1);

    run_ok("runbat", {"b.bat"}, f.path());
    // The join refuses while the pieces are on their discs, and changes nothing.
    EXPECT_EQ(e2e::run_program("cutter", {"join"}, f.path()).status, 1);
    run_ok("runbat", {"b2.bat"}, f.path());
    run_ok("cutter", {"join"}, f.path());
    EXPECT_EQ(tree::first_difference(before, detailed(f.path())), "");
    EXPECT_FALSE(f.exists(".discdeal/cuts"));
}

// The scripts beside the last piece join the file from pieces copied into one folder, or
// beside the last piece's folder, whatever the name holds.
TEST(CutterE2e, TheJoinScriptJoinsThePiecesWhereverTheyWereCopied) {
    for (const std::string name : {"plain.bin", "it's 100% mine.bin"}) {
        SCOPED_TRACE(name);
        e2e::scratch_folder f;
        sparse_file(f.at(name), 3 * capacity, capacity - 65536, 3);
        std::string whole = f.read(name);
        run_ok("cutter", {"cut", "-c", std::to_string(capacity)}, f.path());
        ASSERT_FALSE(f.exists(name));
        std::string last = name + ".part04of04";
        // Beside the last piece's folder, as the discs' roots hold them.
        mkdir(f.at("out").c_str(), 0755);
        e2e::run_result r = e2e::run_command({"sh", "../" + last + "/join.sh"}, f.at("out"));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(": OK"), std::string::npos) << r.out;
        EXPECT_TRUE(f.read("out/" + name) == whole);
        // All copied into one folder with the scripts.
        e2e::run_result c =
            e2e::run_command({"sh", "-c",
                              "mkdir flat && for p in *.part0*; do cp \"$p\" flat/ 2>/dev/null || "
                              "cp \"$p\"/* flat/; done && cd flat && sh ./join.sh",
                              "sh", last},
                             f.path());
        EXPECT_EQ(c.status, 0) << c.err;
        EXPECT_TRUE(f.read("flat/" + name) == whole);
    }
}

// cutter cut, killed at the n-th call of each kind, for every n until a run ends by itself;
// from each killed state both ways on end with the file back byte for byte: the cut run again
// and then the join, or the join at once. And the join killed the same way, then run again.
struct kill_point {
    const char* call;
};

class killed_cutter : public ::testing::TestWithParam<kill_point> {};

int cutter_killed_at(const std::string& folder, const std::vector<std::string>& args,
                     const std::string& call, int n) {
    std::vector<std::string> argv = {e2e::program_path("cutter")};
    argv.insert(argv.end(), args.begin(), args.end());
    return e2e::run_command(e2e::killed_at(call, n, argv), folder).status;
}

TEST_P(killed_cutter, nothing_is_lost_whichever_way_it_is_taken_on) {
    if (e2e::run_command({"strace", "-V"}, ".").status != 0)
        GTEST_SKIP() << "strace is not at hand";
    const std::string call = GetParam().call;
    const std::vector<std::string> cut = {"cut", "-c", std::to_string(capacity)};
    for (int way = 0; way < 3; ++way) {
        bool ended = false;
        for (int n = 1; !ended && n < 200; ++n) {
            SCOPED_TRACE("way " + std::to_string(way) + ", killed at " + call + " " +
                         std::to_string(n));
            e2e::scratch_folder f;
            sparse_file(f.at("big.bin"), 2 * capacity + 777, capacity - 65536, 4);
            tree::snapshot before = detailed(f.path());
            if (way < 2) {
                ended = cutter_killed_at(f.path(), cut, call, n) == 0;
                if (way == 0)
                    run_ok("cutter", cut, f.path());
            } else {
                run_ok("cutter", cut, f.path());
                ended = cutter_killed_at(f.path(), {"join"}, call, n) == 0;
            }
            run_ok("cutter", {"join"}, f.path());
            ASSERT_EQ(tree::first_difference(before, detailed(f.path())), "");
            ASSERT_FALSE(f.exists(".discdeal/cuts"));
        }
        EXPECT_TRUE(ended) << "the run never ended by itself";
    }
}

INSTANTIATE_TEST_SUITE_P(each_call, killed_cutter,
                         ::testing::Values(kill_point{"write"}, kill_point{"fsync"},
                                           kill_point{"renameat2"}, kill_point{"rename"},
                                           kill_point{"unlink"}, kill_point{"rmdir"},
                                           kill_point{"mkdir"}),
                         [](const auto& info) { return std::string(info.param.call); });

}  // namespace
