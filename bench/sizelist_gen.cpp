// sizelist_gen: the benchmark suite's size-list tool. Makes seeded size lists of realistic
// folders and of the literature's classes, tells a list's known optimum and lower bounds, checks an
// assignment against its list, and turns a list into one "size name" line per group for the packers
// it is compared with.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bounds.h"
#include "ko_error.h"
#include "packing_check.h"
#include "size_families.h"
#include "solvers/lower_bounds.h"
#include "solvers/lp_bound.h"

namespace {

constexpr int64_t dvd_capacity = 4706054144;

int usage() {
    std::fputs(
        "usage: sizelist_gen make FAMILY FILES [SEED [CAPACITY]]   size list on standard output\n"
        "       sizelist_gen optimum FAMILY FILES [SEED [CAPACITY]] its fewest discs, 0: unknown\n"
        "       sizelist_gen bounds SIZELIST CAPACITY [LP_WORK]    groups, files, total, L1, L2,\n"
        "                                                          best (deal's lower bounds), lp\n"
        "                                                          (that and the linear "
        "relaxation)\n"
        "       sizelist_gen check SIZELIST C1 CAPACITY            discs of a valid assignment\n"
        "       sizelist_gen items SIZELIST                        one 'size name' line per group\n"
        "families:",
        stderr);
    for (const std::string& f : bench::family_names()) std::fprintf(stderr, " %s", f.c_str());
    std::fputs("\n", stderr);
    return 2;
}

bool read_whole(const char* path, std::string& out) {
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) {
        std::fprintf(stderr, "sizelist_gen: cannot open %s: %s\n", path, std::strerror(errno));
        return false;
    }
    char chunk[1 << 16];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.append(chunk, n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

bool positive_number(const char* text, int64_t& out) {
    char* end = nullptr;
    long long v = std::strtoll(text, &end, 10);
    if (*text == '\0' || *end != '\0' || v <= 0)
        return false;
    out = v;
    return true;
}

// make and optimum: the list of FAMILY FILES [SEED [CAPACITY]], or the fewest discs it is
// known to need.
int make(int argc, char** argv, bool optimum_only) {
    int64_t files, seed = 1, capacity = dvd_capacity;
    if (argc < 4 || argc > 6 || !positive_number(argv[3], files))
        return usage();
    if (argc > 4 && !positive_number(argv[4], seed))
        return usage();
    if (argc > 5 && !positive_number(argv[5], capacity))
        return usage();
    bench::group_list groups;
    uint64_t optimum = 0;
    if (!bench::generate_family(argv[2], uint64_t(files), uint64_t(seed), capacity, groups,
                                &optimum))
        return usage();
    if (optimum_only) {
        std::printf("%llu\n", static_cast<unsigned long long>(optimum));
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    return bench::write_size_list(stdout, groups) ? 0 : 1;
}

int bounds(int argc, char** argv) {
    int64_t capacity;
    int64_t lp_work = 400000000000;
    std::string bytes;
    if (argc < 4 || argc > 5 || !positive_number(argv[3], capacity) ||
        (argc == 5 && !positive_number(argv[4], lp_work)))
        return usage();
    if (!read_whole(argv[2], bytes))
        return 1;
    bench::group_list groups = bench::parse_size_list(bytes);
    std::vector<int64_t> totals = bench::group_totals(groups);
    size_t files = 0;
    int64_t total = 0;
    for (const auto& g : groups) files += g.size();
    for (int64_t t : totals) total += t;
    for (int64_t t : totals) {
        if (t < 0 || t > capacity) {
            std::fprintf(stderr, "sizelist_gen: a group of %lld bytes does not fit the bounds\n",
                         static_cast<long long>(t));
            return 1;
        }
    }
    const int64_t* sizes = totals.empty() ? nullptr : totals.data();
    const uint32_t n = static_cast<uint32_t>(totals.size());
    uint32_t l1, l2, best, lp;
    try {
        l1 = bound_l1(sizes, n, capacity);
        l2 = bound_l2(sizes, n, capacity);
        best = best_lower_bound(sizes, n, capacity);
        // The relaxation with far more work and sizes than deal's optimizing mode gives it (by
        // default up to about two minutes, 32 MB), for a reference of its own. A list that
        // fills the bound's discs exactly has its relaxation at the bound whenever a packing
        // there exists: it keeps `best`.
        lp = best;
        if (__int128(capacity) * best != __int128(total)) {
            // The sizes rounded into 512 classes, as the mode takes them, with a quarter of the
            // work, then up to 2,048 sizes: the rounded relaxation can end sooner and higher.
            lp = lp_lower_bound(lp_bound_job{sizes, n, capacity, best, UINT32_MAX,
                                             uint64_t(lp_work) / 4, 512, time_budget()});
            lp = lp_lower_bound(lp_bound_job{sizes, n, capacity, lp, UINT32_MAX, uint64_t(lp_work),
                                             2048, time_budget()});
        }
    } catch (const ko_error& e) {
        std::fprintf(stderr, "sizelist_gen: no memory for the bounds (%s %u)\n", e.source_file,
                     e.source_line);
        return 1;
    }
    std::printf("groups=%zu files=%zu total=%lld l1=%u l2=%u best=%u lp=%u\n", groups.size(), files,
                static_cast<long long>(total), l1, l2, best, lp);
    return 0;
}

int check(int argc, char** argv) {
    int64_t capacity;
    std::string list, assignment;
    if (argc != 5 || !positive_number(argv[4], capacity))
        return usage();
    if (!read_whole(argv[2], list) || !read_whole(argv[3], assignment))
        return 1;
    bench::check_result r =
        bench::check_assignment(bench::parse_size_list(list), assignment, capacity);
    if (!r.valid) {
        std::fprintf(stderr, "sizelist_gen: invalid assignment: %s\n", r.problem.c_str());
        return 1;
    }
    std::printf("%llu\n", static_cast<unsigned long long>(r.discs));
    return 0;
}

// A group stands for one folder of the peers' input: its total under its first file's name.
int items(int argc, char** argv) {
    std::string bytes;
    if (argc != 3)
        return usage();
    if (!read_whole(argv[2], bytes))
        return 1;
    for (const auto& g : bench::parse_size_list(bytes)) {
        int64_t total = 0;
        for (const bench::listed_file& f : g) total += f.size;
        std::printf("%lld %s\n", static_cast<long long>(total), g.front().name.c_str());
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return usage();
    std::string command = argv[1];
    if (command == "make")
        return make(argc, argv, false);
    if (command == "optimum")
        return make(argc, argv, true);
    if (command == "bounds")
        return bounds(argc, argv);
    if (command == "check")
        return check(argc, argv);
    if (command == "items")
        return items(argc, argv);
    return usage();
}
