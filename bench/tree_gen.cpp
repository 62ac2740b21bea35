// tree_gen: makes folder trees of sparse files (large by size, cheap on the disk) for timing the
// chain on folders larger than a disc. Seeded, the same tree on every machine.
//   tree_gen library FOLDER   a photo library: year folders of event folders (3,049 photos of
//                             4 to 20 MB, spread evenly on a log scale), and Videos (18 GB) with
//                             files of 2.0, 4.29 and 6.54 GB among smaller ones; about 47 GB
//   tree_gen wide FOLDER      100,000 files: 50 folders of 2,000 files (20 sub-folders of 100
//                             files of 1 to 5 MB), each larger than a DVD
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace {

bool make_folder(const std::string& path) {
    if (mkdir(path.c_str(), 0755) == 0)
        return true;
    std::perror(path.c_str());
    return false;
}

bool sparse_file(const std::string& path, int64_t size) {
    int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (fd < 0 || ftruncate(fd, size) != 0) {
        std::perror(path.c_str());
        if (fd >= 0)
            close(fd);
        return false;
    }
    close(fd);
    return true;
}

// A size between `low` and `high` bytes, even on a log scale.
int64_t log_size(std::mt19937_64& random, double low, double high) {
    std::uniform_real_distribution<double> u(std::log(low), std::log(high));
    return static_cast<int64_t>(std::exp(u(random)));
}

bool library(const std::string& root) {
    std::mt19937_64 random(2019);
    bool ok = make_folder(root);
    // 3,049 photos over ten years; 2019 gets more events, so it alone exceeds a DVD.
    const int per_year[] = {260, 270, 280, 290, 580, 280, 270, 265, 279, 275};
    for (int y = 0; y < 10 && ok; ++y) {
        std::string year = root + "/" + std::to_string(2015 + y);
        ok = make_folder(year);
        int events = per_year[y] / 40 + 1;
        for (int e = 0; e < events && ok; ++e) {
            char name[32];
            std::snprintf(name, sizeof name, "/%02d event", e + 1);
            ok = make_folder(year + name);
            int photos = per_year[y] / events + (e < per_year[y] % events ? 1 : 0);
            for (int p = 0; p < photos && ok; ++p) {
                char file[32];
                std::snprintf(file, sizeof file, "/IMG_%04d.jpg", p);
                ok = sparse_file(year + name + file, log_size(random, 4e6, 20e6));
            }
        }
    }
    std::string videos = root + "/Videos";
    ok = ok && make_folder(videos);
    const int64_t big[] = {2000000000, 4290000000, 6540000000};
    for (int i = 0; i < 3 && ok; ++i)
        ok = sparse_file(videos + "/trip " + std::to_string(i + 1) + ".mp4", big[i]);
    for (int i = 0; i < 12 && ok; ++i)
        ok = sparse_file(videos + "/clip " + std::to_string(i + 1) + ".mp4",
                         log_size(random, 2e8, 8e8));
    return ok;
}

bool wide(const std::string& root) {
    std::mt19937_64 random(100000);
    bool ok = make_folder(root);
    for (int f = 0; f < 50 && ok; ++f) {
        std::string folder = root + "/set " + std::to_string(f);
        ok = make_folder(folder);
        for (int s = 0; s < 20 && ok; ++s) {
            std::string sub = folder + "/part " + std::to_string(s);
            ok = make_folder(sub);
            for (int i = 0; i < 100 && ok; ++i)
                ok = sparse_file(sub + "/f" + std::to_string(i) + ".dat",
                                 log_size(random, 1e6, 5e6));
        }
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "library") != 0 && std::strcmp(argv[1], "wide") != 0)) {
        std::fputs("usage: tree_gen library|wide FOLDER\n", stderr);
        return 2;
    }
    bool ok = std::strcmp(argv[1], "library") == 0 ? library(argv[2]) : wide(argv[2]);
    return ok ? 0 : 1;
}
