#include "size_families.h"

#include <cmath>

namespace bench {
namespace {

constexpr int64_t kilobyte = 1000;
constexpr int64_t megabyte = 1000 * kilobyte;
constexpr int64_t gigabyte = 1000 * megabyte;

// splitmix64: tiny, fast and the same everywhere.
class seeded_random {
  public:
    explicit seeded_random(uint64_t seed) : state(seed) {}

    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

    // Whole number in [lo, hi].
    uint64_t between(uint64_t lo, uint64_t hi) { return lo + next() % (hi - lo + 1); }

    // Log-uniform in [lo, hi]: as many files between 2 and 4 MB as between 4 and 8 MB, which is
    // close to how media sizes spread and gives the heavy small end real libraries have.
    int64_t log_uniform(int64_t lo, int64_t hi) {
        double v = std::exp(std::log(double(lo)) + unit() * std::log(double(hi) / double(lo)));
        int64_t r = static_cast<int64_t>(v);
        return r < lo ? lo : (r > hi ? hi : r);
    }

  private:
    uint64_t state;
};

std::string numbered(const char* pattern, uint64_t n) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, static_cast<unsigned long long>(n));
    return name;
}

// One file per group, sizes log-uniform in [lo, hi].
void single_files(group_list& out, seeded_random& rng, uint64_t count, int64_t lo, int64_t hi,
                  const char* pattern) {
    for (uint64_t i = 0; i < count; ++i)
        out.push_back({{rng.log_uniform(lo, hi), numbered(pattern, i)}});
}

// Many tiny files, some documents and archives, and a few disc images and videos.
void home_folder(group_list& out, seeded_random& rng, uint64_t count) {
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t kind = rng.between(0, 999);
        int64_t size;
        if (kind < 850)
            size = rng.log_uniform(100, 200 * kilobyte);
        else if (kind < 985)
            size = rng.log_uniform(200 * kilobyte, 50 * megabyte);
        else
            size = rng.log_uniform(100 * megabyte, 4 * gigabyte);
        out.push_back({{size, numbered("home_%07llu.dat", i)}});
    }
}

// Sets of 2 to 12 parts (a recording session, a split archive), each part 5 MB to 400 MB. A
// set stops early rather than outgrow the disc, so every group can be packed.
void multi_file_groups(group_list& out, seeded_random& rng, uint64_t count, int64_t capacity) {
    uint64_t made = 0;
    for (uint64_t set = 0; made < count; ++set) {
        uint64_t parts = rng.between(2, 12);
        std::vector<listed_file> group;
        int64_t total = 0;
        for (uint64_t p = 0; p < parts && made < count; ++p) {
            int64_t size = rng.log_uniform(5 * megabyte, 400 * megabyte);
            if (total + size > capacity)
                break;
            total += size;
            char name[64];
            std::snprintf(name, sizeof name, "set%06llu_part%02llu.bin",
                          static_cast<unsigned long long>(set), static_cast<unsigned long long>(p));
            group.push_back({size, name});
            ++made;
        }
        if (!group.empty())
            out.push_back(std::move(group));
    }
}

}  // namespace

const std::vector<std::string>& family_names() {
    static const std::vector<std::string> names = {"photo", "music", "video", "home", "groups"};
    return names;
}

bool generate_family(const std::string& family, uint64_t file_count, uint64_t seed,
                     int64_t capacity, group_list& out) {
    out.clear();
    // Each family draws from its own stream, so "photo 7" and "music 7" are unrelated.
    seeded_random rng(seed * 0x100000001B3ull + family.size() * 131 + uint8_t(family[0]));
    if (family == "photo")
        single_files(out, rng, file_count, 2 * megabyte, 12 * megabyte, "IMG_%07llu.JPG");
    else if (family == "music")
        single_files(out, rng, file_count, 3 * megabyte, 15 * megabyte, "track_%07llu.mp3");
    else if (family == "video")
        single_files(out, rng, file_count, 200 * megabyte, 4 * gigabyte, "video_%05llu.mkv");
    else if (family == "home")
        home_folder(out, rng, file_count);
    else if (family == "groups")
        multi_file_groups(out, rng, file_count, capacity);
    else
        return false;
    return true;
}

bool write_size_list(std::FILE* out, const group_list& groups) {
    for (size_t g = 0; g < groups.size(); ++g) {
        if (g != 0 && std::fputs("\r\n", out) < 0)
            return false;
        for (const listed_file& f : groups[g])
            if (std::fprintf(out, "%lld\t%s\r\n", static_cast<long long>(f.size), f.name.c_str()) <
                0)
                return false;
    }
    return std::fflush(out) == 0;
}

}  // namespace bench
