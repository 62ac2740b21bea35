#include "fixtures.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>

#include "model/size_list.h"
#include "size_families.h"

namespace bench {
namespace {

using key = std::pair<std::string, uint64_t>;

struct scratch {
    std::string folder;
    std::map<key, std::string> paths;
    std::map<key, uint64_t> lines;
    std::map<key, std::unique_ptr<ko_array<file_group>>> groups;

    scratch() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern =
            std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/deal_kernels.XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("no scratch folder");
        folder = pattern;
    }
    ~scratch() {
        for (const auto& p : paths) std::remove(p.second.c_str());
        std::remove(folder.c_str());
    }
};

scratch& the_scratch() {
    static scratch s;
    return s;
}

void make_file(const key& k) {
    scratch& s = the_scratch();
    group_list groups;
    if (!generate_family(k.first, k.second, 1, dvd_capacity, groups))
        throw std::runtime_error("unknown family " + k.first);
    std::string path = s.folder + "/" + k.first + "_" + std::to_string(k.second) + ".txt";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr || !write_size_list(f, groups))
        throw std::runtime_error("cannot write " + path);
    std::fclose(f);
    uint64_t n = 0;
    for (const auto& g : groups) n += g.size();
    s.lines[k] = n + groups.size() - 1;  // one empty line between two groups
    s.paths[k] = path;
}

}  // namespace

const std::string& size_list_file(const std::string& family, uint64_t files) {
    key k{family, files};
    if (the_scratch().paths.count(k) == 0)
        make_file(k);
    return the_scratch().paths[k];
}

uint64_t size_list_lines(const std::string& family, uint64_t files) {
    size_list_file(family, files);
    return the_scratch().lines[{family, files}];
}

const ko_array<file_group>& group_list_of(const std::string& family, uint64_t files) {
    key k{family, files};
    auto& slot = the_scratch().groups[k];
    if (!slot) {
        slot = std::make_unique<ko_array<file_group>>();
        read_size_list(size_list_file(family, files).c_str(), *slot);
    }
    return *slot;
}

}  // namespace bench
