// Fuzzes the size-list reader: the input is the file's bytes. Besides crashes and sanitizer
// reports it checks the reader against a plain line-by-line reading of the same bytes: both
// must refuse the same lists, with the same error at the same line, and agree on the groups
// of every list they accept, so a name cut at the wrong place, a size counted for the wrong
// line or a damaged list let through shows up too.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "error_places.h"
#include "ko_error.h"
#include "model/size_list.h"

namespace {

struct plain_group {
    std::vector<std::string> names;
    int64_t total = 0;
};

// What the plain reading makes of a list: its groups, or the place of its refusal and the
// line it names (refused_place 0 for an accepted list).
struct plain_result {
    std::vector<plain_group> groups;
    uint32_t refused_place = 0;
    uint32_t refused_line = 0;
};

bool is_blank(char c) {
    return c == '\t' || c == ' ';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Totals stop at the top of the 64-bit range, and one that reached it stays there.
int64_t clamped_sum(int64_t total, int64_t size) {
    __int128 sum = static_cast<__int128>(total) + size;
    return sum > INT64_MAX ? INT64_MAX : static_cast<int64_t>(sum);
}

// The fault of a size field, judged in this order: a minus before a digit, any byte that is
// not a digit, a value beyond 63 bits. 0 when the field is a size.
uint32_t field_fault(const std::string& field, int64_t& value) {
    if (field.size() >= 2 && field[0] == '-' && is_digit(field[1]))
        return place::deal::size_list_negative;
    __int128 sum = 0;
    for (char c : field) {
        if (!is_digit(c))
            return place::deal::size_list_not_decimal;
    }
    for (char c : field) {
        sum = sum * 10 + (c - '0');
        if (sum > INT64_MAX)
            return place::deal::size_list_out_of_range;
    }
    value = static_cast<int64_t>(sum);
    return 0;
}

// The fault of one line, or 0; a named line adds its file to the last group, a line without a
// name ends that group. A line: blanks, the size field, a blank run, the name.
uint32_t read_line(const std::string& line, std::vector<plain_group>& groups) {
    if (line.find('\0') != std::string::npos)
        return place::deal::size_list_nul_byte;
    size_t i = 0;
    while (i < line.size() && is_blank(line[i])) ++i;
    size_t field_end = i;
    while (field_end < line.size() && !is_blank(line[field_end])) ++field_end;
    std::string field = line.substr(i, field_end - i);
    if (field_end == line.size() && !field.empty())
        return place::deal::size_list_no_separator;
    size_t name_start = field_end;
    while (name_start < line.size() && is_blank(line[name_start])) ++name_start;
    std::string name = line.substr(name_start);
    if (name.empty()) {
        if (!groups.back().names.empty())
            groups.emplace_back();
        return 0;  // a boundary's size field is never read
    }
    int64_t size = 0;
    if (uint32_t fault = field_fault(field, size))
        return fault;
    groups.back().names.push_back(name);
    groups.back().total = clamped_sum(groups.back().total, size);
    return 0;
}

// Lines end at CR LF, LF or CR; the first faulty line refuses the list.
plain_result plain_reading(const std::string& bytes) {
    plain_result result;
    result.groups.resize(1);
    size_t pos = 0;
    for (uint32_t line = 1; pos < bytes.size(); ++line) {
        size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = bytes.size();
        uint32_t fault = read_line(bytes.substr(pos, end - pos), result.groups);
        if (fault != 0) {
            result.refused_place = fault;
            result.refused_line = line;
            result.groups.clear();
            return result;
        }
        pos = end;
        if (pos < bytes.size())
            pos += (bytes[pos] == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n') ? 2 : 1;
    }
    if (result.groups.back().names.empty())
        result.groups.pop_back();
    return result;
}

[[noreturn]] void differ(const char* what, uint32_t expected, uint32_t got) {
    std::fprintf(stderr, "%s differ from the plain reading (%u expected, %u got)\n", what, expected,
                 got);
    std::abort();
}

void check_same(const std::vector<plain_group>& expected, const ko_array<file_group>& groups) {
    if (expected.size() != groups.count())
        differ("group counts", static_cast<uint32_t>(expected.size()), groups.count());
    for (uint32_t g = 0; g < groups.count(); ++g) {
        const file_group& group = groups[g];
        bool same = expected[g].names.size() == group.names.count() &&
                    expected[g].total == group.total_size;
        for (uint32_t k = 0; same && k < group.names.count(); ++k) {
            same = expected[g].names[k] == group.names[k].text();
        }
        if (!same)
            differ("groups", g, g);
    }
}

// The reader names a refused line on standard output; the first decimal number there is it.
uint32_t first_number(const std::string& shown) {
    size_t start = shown.find_first_of("0123456789");
    if (start == std::string::npos)
        return 0;
    return static_cast<uint32_t>(std::strtoul(shown.c_str() + start, nullptr, 10));
}

// Writes `size` bytes to `fd` from its start, leaving nothing after them.
void refill(int fd, const void* data, size_t size) {
    if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0 ||
        (size != 0 && write(fd, data, size) != static_cast<ssize_t>(size))) {
        std::abort();
    }
}

std::string contents(int fd) {
    std::string text(static_cast<size_t>(lseek(fd, 0, SEEK_END)), '\0');
    if (!text.empty() && pread(fd, &text[0], text.size(), 0) != static_cast<ssize_t>(text.size()))
        std::abort();
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One in-memory file for the whole run, reached by path like any size list; standard
    // output goes to another, so that the line a refusal names can be read back.
    static int fd = memfd_create("sizelist", 0);
    static std::string path = "/proc/self/fd/" + std::to_string(fd);
    static int shown_fd = [] {
        int out = memfd_create("stdout", 0);
        std::fflush(stdout);
        if (out < 0 || dup2(out, STDOUT_FILENO) < 0)
            std::abort();
        return out;
    }();
    refill(fd, data, size);
    std::fflush(stdout);
    refill(shown_fd, nullptr, 0);

    plain_result expected = plain_reading(std::string(reinterpret_cast<const char*>(data), size));
    ko_array<file_group> groups;
    try {
        read_size_list(path.c_str(), groups);
    } catch (const ko_error& e) {
        std::fflush(stdout);
        if (std::strcmp(e.source_file, "deal") != 0 || e.source_line != expected.refused_place)
            differ("refusals", expected.refused_place, e.source_line);
        uint32_t line = first_number(contents(shown_fd));
        if (line != expected.refused_line)
            differ("refused lines", expected.refused_line, line);
        return 0;
    }
    if (expected.refused_place != 0)
        differ("refusals", expected.refused_place, 0);
    check_same(expected.groups, groups);
    return 0;
}
