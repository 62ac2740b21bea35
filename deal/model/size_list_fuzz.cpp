// Fuzzes the size-list reader: the input is the file's bytes. Besides crashes and sanitizer
// reports it checks the groups against a plain line-by-line reading of the same bytes, so a
// name cut at the wrong place or a size counted for the wrong line shows up too.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ko_error.h"
#include "model/conversions.h"
#include "model/size_list.h"

namespace {

struct plain_group {
    std::vector<std::string> names;
    int64_t total = 0;
};

bool is_blank(char c) {
    return c == '\t' || c == ' ';
}

// Totals stop at the ends of the 64-bit range, and one that reached the top stays there.
int64_t clamped_sum(int64_t total, int64_t size) {
    if (total == INT64_MAX)
        return total;
    __int128 sum = static_cast<__int128>(total) + size;
    if (sum > INT64_MAX)
        return INT64_MAX;
    if (sum < INT64_MIN)
        return INT64_MIN;
    return static_cast<int64_t>(sum);
}

std::string up_to_zero(const std::string& s) {
    return s.substr(0, s.find('\0'));
}

// One line: blanks, the size field, a blank run, the name. A line ends at CR LF, LF or CR.
std::vector<plain_group> plain_reading(const std::string& bytes) {
    std::vector<plain_group> groups(1);
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", pos);
        bool has_end = end != std::string::npos;
        if (!has_end)
            end = bytes.size();
        std::string line = bytes.substr(pos, end - pos);
        pos = end;
        if (has_end)
            pos += (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ? 2 : 1;

        size_t i = 0;
        while (i < line.size() && is_blank(line[i])) ++i;
        size_t field_end = i;
        while (field_end < line.size() && !is_blank(line[field_end])) ++field_end;
        bool separated = field_end < line.size();
        if (!separated && !has_end)
            continue;  // a last line with no name at all
        size_t name_start = field_end;
        while (name_start < line.size() && is_blank(line[name_start])) ++name_start;
        std::string name = up_to_zero(line.substr(name_start));
        if (name.empty()) {
            if (!groups.back().names.empty())
                groups.emplace_back();
            continue;
        }
        std::string field = up_to_zero(line.substr(i, field_end - i));
        groups.back().names.push_back(name);
        groups.back().total = clamped_sum(groups.back().total, to_int64(field.c_str()));
    }
    if (groups.back().names.empty())
        groups.pop_back();
    return groups;
}

void check_same(const std::vector<plain_group>& expected, const ko_array<file_group>& groups) {
    bool same = expected.size() == groups.count();
    for (uint32_t g = 0; same && g < groups.count(); ++g) {
        const file_group& group = groups[g];
        same = expected[g].names.size() == group.names.count() &&
               expected[g].total == group.total_size;
        for (uint32_t k = 0; same && k < group.names.count(); ++k) {
            same = expected[g].names[k] == group.names[k].text();
        }
    }
    if (!same) {
        std::fprintf(stderr, "groups differ from the plain reading (%zu expected, %u read)\n",
                     expected.size(), groups.count());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One in-memory file for the whole run, reached by path like any size list.
    static int fd = memfd_create("sizelist", 0);
    static std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) {
        std::abort();
    }
    std::string bytes(reinterpret_cast<const char*>(data), size);
    ko_array<file_group> groups;
    try {
        read_size_list(path.c_str(), groups);
    } catch (const ko_error&) {
        std::abort();  // no content of a small file is an error
    }
    check_same(plain_reading(bytes), groups);
    return 0;
}
