// deal's media names: -m answers each medium's sectors and capacity, the room it keeps is what
// the image builders really need for an empty volume, xorriso's with its MD5 recording
// (measured again here, so a builder that grows fails the test), and -s NAME packs onto exactly
// that capacity.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "e2e.h"

namespace {

// Published sizes of blank media, in 2048-byte sectors.
struct published_medium {
    const char* name;
    int64_t sectors;
};
const published_medium published[] = {
    {"cd74", 333000},      {"cd80", 360000},      {"dvd-r", 2298496}, {"dvd+r", 2295104},
    {"dvd-r-dl", 4171712}, {"dvd+r-dl", 4173824}, {"bd25", 12219392}, {"bd50", 24438784},
    {"bd100", 48878592},   {"bd128", 62500864},
};

// The first number a command prints on standard output, or -1.
int64_t first_number_of(const std::string& command) {
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr)
        return -1;
    std::string out;
    char chunk[256];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, p)) > 0) out.append(chunk, n);
    int status = pclose(p);
    EXPECT_EQ(status, 0) << command;
    return out.empty() ? -1 : std::atoll(out.c_str());
}

// Each builder's image of an empty folder, in sectors, with the one-character label the
// image script gives disc 0: genisoimage's -print-size; xorriso's image written whole, with the
// MD5 recording the images and burns carry (its -print-size leaves the recording out).
int64_t empty_volume_sectors(const std::string& builder_options, const std::string& folder) {
    if (builder_options.rfind("xorriso", 0) == 0)
        return first_number_of(builder_options + " --md5 -V 0 '" + folder +
                               "' 2>/dev/null | wc -c") /
               2048;
    return first_number_of(builder_options + " -V 0 -print-size '" + folder + "' 2>/dev/null");
}

struct figures {
    int64_t sectors = -1;
    int64_t capacity = -1;
};

figures queried(const std::string& name, const e2e::scratch_folder& f) {
    e2e::run_result r = e2e::run_program("deal", {"-m", name}, f.path());
    EXPECT_EQ(r.status, 0) << name << r.out;
    figures got;
    if (std::sscanf(r.out.c_str(), "%lld %lld\n", reinterpret_cast<long long*>(&got.sectors),
                    reinterpret_cast<long long*>(&got.capacity)) != 2)
        ADD_FAILURE() << "deal -m " << name << ": " << r.out;
    return got;
}

TEST(MediaE2e, EveryMediumKeepsTheRoomTheBuildersNeedForAnEmptyVolume) {
    e2e::scratch_folder f;
    ASSERT_EQ(mkdir(f.at("empty").c_str(), 0777), 0);
    int64_t iso = empty_volume_sectors("xorriso -as mkisofs -iso-level 3 -R -J", f.at("empty"));
    int64_t udf = empty_volume_sectors("genisoimage -iso-level 3 -R -J -udf -allow-limited-size",
                                       f.at("empty"));
    ASSERT_GT(iso, 0);
    ASSERT_GT(udf, 0);
    // 16 sectors on top for the rounding of the structures that grow with the entries.
    const int64_t room = std::max(iso, udf) + 16;
    for (const published_medium& m : published) {
        SCOPED_TRACE(m.name);
        figures got = queried(m.name, f);
        EXPECT_EQ(got.sectors, m.sectors);
        EXPECT_EQ(got.capacity, (m.sectors - room) * 2048) << "iso " << iso << ", udf " << udf;
    }
}

// -s NAME packs onto the capacity -m answers: an entry of exactly that size fills one disc, one
// byte more fits none.
TEST(MediaE2e, CapacityByNameIsTheQueriedCapacity) {
    for (const char* name : {"cd80", "dvd+r", "bd100"}) {
        SCOPED_TRACE(name);
        e2e::scratch_folder f;
        const int64_t capacity = queried(name, f).capacity;
        for (int64_t extra : {0, 1}) {
            f.write("sizelist.txt", std::to_string(capacity + extra) + "\timage.iso\r\n\r\n");
            e2e::run_result r = e2e::run_program("deal", {"-s", name, "-t", "1"}, f.path());
            EXPECT_EQ(r.status, extra == 0 ? 0 : 1) << r.out << r.err;
            if (extra == 0) {
                EXPECT_NE(f.read("c2.txt").find("Disc0 100.00%"), std::string::npos);
            }
        }
    }
}

}  // namespace
