// all.sh --catalog keeps room for what an image or a burn adds at each disc's root: the
// disc's SHA256SUMS and the set's catalog. A folder packed onto a small capacity (sparse files,
// many small ones so both lists take several sectors) is split, catalogued, and each disc folder
// with its two files mapped onto the root is measured with each builder's -print-size: it fits
// the medium the capacity stands for, and weigher's sizes with the room cover it. Each disc's
// SHA256SUMS also has exactly the bytes weigher -sums added to its entries.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "e2e.h"

namespace {

// deal's capacity for a medium leaves 439 sectors to the volume's fixed room.
constexpr int64_t fixed_room = 439;
constexpr int64_t capacity = 20000 * 2048;

struct builder {
    const char* layout;
    const char* command;
};
const builder builders[] = {
    {"iso", "xorriso -as mkisofs -iso-level 3 -R -J -V FIT_0 -print-size -graft-points"},
    {"udf",
     "genisoimage -iso-level 3 -R -J -udf -allow-limited-size -V FIT_0 -print-size "
     "-graft-points"},
};

int64_t print_size(const builder& b, const std::string& folder, const std::string& extras) {
    std::string command = "cd '" + folder + "' && LC_ALL=C timeout 120 " + b.command + " /=. " +
                          extras + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return -1;
    char line[64] = "";
    bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    return pclose(pipe) == 0 && read ? std::atoll(line) : -1;
}

// What the builder itself needs, whatever the entries: its image of an empty folder and 16
// sectors for the rounding of the structures all entries share (as the disc fit test counts it).
// Much less than the fixed room deal keeps, so the check below is not hidden in that margin.
int64_t builder_room(const builder& b) {
    e2e::scratch_folder empty;
    int64_t sectors = print_size(b, empty.path(), "");
    return sectors < 0 ? -1 : sectors + 16;
}

// name -> size of each size-list line.
std::map<std::string, int64_t> sizes_of(const std::string& list) {
    std::map<std::string, int64_t> sizes;
    size_t start = 0;
    for (size_t end; (end = list.find("\r\n", start)) != std::string::npos; start = end + 2) {
        std::string line = list.substr(start, end - start);
        size_t tab = line.find('\t');
        if (tab != std::string::npos)
            sizes[line.substr(tab + 1)] = std::atoll(line.c_str());
    }
    return sizes;
}

std::vector<std::vector<std::string>> discs_of(const std::string& c1) {
    std::vector<std::vector<std::string>> discs(1);
    size_t start = 0;
    for (size_t end; (end = c1.find("\r\n", start)) != std::string::npos; start = end + 2) {
        std::string line = c1.substr(start, end - start);
        if (line.empty())
            discs.emplace_back();
        else
            discs.back().push_back(line);
    }
    discs.pop_back();
    return discs;
}

void make_tree(const e2e::scratch_folder& f) {
    for (int i = 0; i < 9; ++i) {
        std::string name = f.at("video " + std::to_string(i) + ".mkv");
        int fd = open(name.c_str(), O_CREAT | O_WRONLY, 0644);
        EXPECT_EQ(ftruncate(fd, (3 + i % 5) * 2900000 + i * 4097), 0);
        close(fd);
    }
    for (int folder = 0; folder < 3; ++folder) {
        std::string dir = "photos " + std::to_string(folder);
        mkdir(f.at(dir).c_str(), 0777);
        for (int i = 0; i < 150; ++i)
            f.write(dir + "/a rather long photo name number " + std::to_string(i) + ".jpg",
                    std::string(i * 37 % 3000, 'p'));
    }
}

TEST(CatalogFitE2e, EveryDiscHoldsItsListsWithinTheRoomKept) {
    if (e2e::under_runner())
        GTEST_SKIP() << "the chain scripts and the builders run natively";
    for (const builder& b : builders) {
        SCOPED_TRACE(b.layout);
        int64_t own_room = builder_room(b);
        ASSERT_GT(own_room, 0);
        e2e::scratch_folder f;
        make_tree(f);
        ASSERT_EQ(e2e::run_program("dirscan", {}, f.path()).status, 0);
        ASSERT_EQ(e2e::run_program("weigher", {"-fs", b.layout}, f.path()).status, 0);
        std::map<std::string, int64_t> plain = sizes_of(f.read("sizelist.txt"));
        e2e::run_result room = e2e::run_program("catalog", {"room"}, f.path());
        ASSERT_EQ(room.status, 0) << room.err;
        // What all.bat asks: the room and what it leaves of a disc, nothing when it leaves none.
        int64_t kept = std::atoll(room.out.c_str());
        e2e::run_result left =
            e2e::run_program("catalog", {"room", "--capacity", std::to_string(capacity)}, f.path());
        EXPECT_EQ(left.out, std::to_string(kept) + " " + std::to_string(capacity - kept) + "\n");
        e2e::run_result none =
            e2e::run_program("catalog", {"room", "--capacity", std::to_string(kept)}, f.path());
        EXPECT_EQ(none.status, 1);
        EXPECT_EQ(none.out, "");
        e2e::run_result chain = e2e::run_program(
            "all.sh", {"--fs", b.layout, "--catalog", "-s", std::to_string(capacity), "-t", "1"},
            f.path());
        ASSERT_EQ(chain.status, 0) << chain.err;
        EXPECT_NE(chain.err.find(std::to_string(std::atoll(room.out.c_str())) + " bytes kept"),
                  std::string::npos)
            << chain.err;
        std::map<std::string, int64_t> with_sums = sizes_of(f.read("sizelist.txt"));
        std::vector<std::vector<std::string>> discs = discs_of(f.read("c1.txt"));
        ASSERT_GE(discs.size(), 2u);
        EXPECT_NE(f.read("c2.txt").find("Disc0 99."), std::string::npos);  // packed full
        ASSERT_EQ(e2e::run_program("runbat", {"b.bat"}, f.path()).status, 0);
        e2e::run_result made = e2e::run_program("catalog", {"make", "--label", "FIT"}, f.path());
        ASSERT_EQ(made.status, 0) << made.err;
        for (size_t d = 0; d < discs.size(); ++d) {
            std::string own = ".discdeal/disc/" + std::to_string(d);
            int64_t packed = 0, lines = 0;
            for (const std::string& name : discs[d]) {
                packed += with_sums[name];
                lines += with_sums[name] - plain[name];
            }
            EXPECT_EQ(lines, static_cast<int64_t>(f.read(own + "/SHA256SUMS").size())) << d;
            int64_t sectors = print_size(b, f.at(std::to_string(d)),
                                         "/SHA256SUMS=" + f.at(own + "/SHA256SUMS") +
                                             " /FIT.catalog.txt=" + f.at(own + "/FIT.catalog.txt"));
            ASSERT_GT(sectors, 0) << d;
            EXPECT_LE(sectors, capacity / 2048 + fixed_room) << d;
            EXPECT_LE((sectors - own_room) * 2048, packed + std::atoll(room.out.c_str())) << d;
        }
    }
}

// The capacity all.sh --catalog lowers is deal's: the last -s, a medium's name, or the default;
// one it cannot read, or one the catalog alone fills, stops the chain before deal runs.
TEST(CatalogFitE2e, TheChainScriptsLowerDealsCapacity) {
    if (e2e::under_runner())
        GTEST_SKIP() << "the chain scripts run natively";
    const struct {
        const char* script;
        std::vector<std::string> args;
        int status;
        const char* err;
    } cases[] = {
        {"all.sh", {"--catalog", "-t", "1"}, 0, "bytes kept free"},
        {"all.sh", {"--fs", "bytes", "--catalog", "-s", "cd74", "-t", "1"}, 0, "bytes kept free"},
        {"all.sh", {"--catalog", "-s", "1000", "-s", "dvd-r", "-t", "1"}, 0, "bytes kept free"},
        {"all_cd80.sh", {"--catalog", "--fs", "iso", "-t", "1"}, 0, "bytes kept free"},
        {"all.sh", {"--catalog", "-s", "12kb"}, 2, "neither bytes nor a medium"},
        {"all.sh", {"--catalog", "-s", "4096"}, 1, "more than a disc holds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " " + c.args[1]);
        e2e::scratch_folder f;
        f.write("song.mp3", std::string(5000, 's'));
        e2e::run_result r = e2e::run_program(c.script, c.args, f.path());
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_EQ(f.exists("c1.txt"), c.status == 0);
    }
    // deal packed onto exactly the capacity less the room: c2.txt's free space tells.
    e2e::scratch_folder f;
    f.write("song.mp3", std::string(5000, 's'));
    e2e::run_result r = e2e::run_program(
        "all.sh", {"--fs", "bytes", "--catalog", "-s", "1000000", "-t", "1"}, f.path());
    ASSERT_EQ(r.status, 0) << r.err;
    int64_t room = std::atoll(r.err.substr(r.err.find("all.sh: ") + 8).c_str());
    int64_t size = sizes_of(f.read("sizelist.txt"))["song.mp3"];
    char free_space[64];
    std::snprintf(free_space, sizeof free_space, " %gKB\r\n", (1000000 - room - size) / 1024.0);
    EXPECT_GT(room, 0);
    EXPECT_NE(f.read("c2.txt").find(free_space), std::string::npos)
        << f.read("c2.txt") << free_space;
}

}  // namespace
