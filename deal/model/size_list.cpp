#include "model/size_list.h"

#include <cstdio>

#include "error_places.h"
#include "ko_block.h"
#include "ko_error.h"
#include "platform.h"
#include "texts.h"

namespace {

bool is_blank(char c) {
    return c == '\t' || c == ' ';
}
bool is_line_end(char c) {
    return c == '\n' || c == '\r';
}

// Reads the whole file into `buffer`, followed by a zero byte; answers the bytes read. A read
// that comes back short is taken as the whole file.
uint32_t read_whole_file(const char* path, ko_buffer& buffer) {
    ko_file file;
    if (file.open(path, ko_file::read_only) == 0) {
        throw ko_error(texts::size_list_open.sjis, place::deal::source,
                       place::deal::size_list_open);
    }
    int32_t n = file.size();
    if (n < 0) {
        throw ko_error(texts::size_list_too_large.sjis, place::deal::source,
                       place::deal::size_list_too_large);
    }
    if (buffer.allocate(static_cast<uint32_t>(n) + 1) == 0) {
        throw ko_error(texts::not_enough_memory.sjis, place::deal::source,
                       place::deal::size_list_memory);
    }
    uint32_t got = file.read(buffer.data(), static_cast<uint32_t>(n));
    buffer.data()[got] = '\0';
    // size() answers 0 for a file it cannot measure in 32 bits; a byte beyond what it told
    // shows such a file instead of letting it pass as an empty or cut list.
    char extra;
    if (got == static_cast<uint32_t>(n) && file.read(&extra, 1) == 1) {
        throw ko_error(texts::size_list_too_large.sjis, place::deal::source,
                       place::deal::size_list_too_large);
    }
    return got;
}

// A total beyond 64 bits stays at the greatest value, so that it can only be too large and never
// wraps round to a small one that would fit; below the range it stops at the least value.
int64_t add_saturating(int64_t total, int64_t size) {
    if (total == INT64_MAX || (size > 0 && total > INT64_MAX - size))
        return INT64_MAX;
    if (size < 0 && total < INT64_MIN - size)
        return INT64_MIN;
    return total + size;
}

// A size list that cannot be what weigher or an outside sizer wrote: its line is shown on
// standard output, before the error report, which may wait for the user.
[[noreturn]] void refuse(uint32_t line, const texts::fixed_text& what, uint32_t place_line) {
    std::printf(texts::for_console(texts::size_list_line, platform::console_is_utf8()), line);
    std::printf("\n");
    std::fflush(stdout);
    throw ko_error(what.sjis, place::deal::source, place_line);
}

// The size a sizer writes: decimal digits only, within 63 bits. A field with any other byte is
// not decimal however many digits come before it.
int64_t size_of_field(const char* field, uint32_t line) {
    if (field[0] == '-' && field[1] >= '0' && field[1] <= '9')
        refuse(line, texts::size_negative, place::deal::size_list_negative);
    for (const char* p = field; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9')
            refuse(line, texts::size_not_decimal, place::deal::size_list_not_decimal);
    }
    int64_t value = 0;
    for (const char* p = field; *p != '\0'; ++p) {
        int digit = *p - '0';
        if (value > (INT64_MAX - digit) / 10)
            refuse(line, texts::size_out_of_range, place::deal::size_list_out_of_range);
        value = value * 10 + digit;
    }
    return value;
}

// Gathers the named lines into groups, a line at a time as the cutting finds them; an empty
// name ends the current group. A boundary never opens a second empty group, so only the last
// group can be empty, and it is dropped.
class group_former {
  public:
    group_former(const char* text, ko_array<file_group>& groups) : text(text), groups(groups) {
        groups.resize(1);
    }

    // Line `line` with its size field at `size_token` and its name at `name_token`; both must
    // be zero-terminated already. A line of a size field alone is no boundary: its separator and
    // name are missing, and the file it stood for would be on no disc.
    void add_line(uint32_t size_token, uint32_t name_token, bool has_separator, uint32_t line) {
        const char* name = text + name_token;
        file_group& current = groups[groups.count() - 1];
        if (!has_separator && text[size_token] != '\0')
            refuse(line, texts::size_no_separator, place::deal::size_list_no_separator);
        if (name[0] == '\0') {
            if (current.names.count() != 0)
                groups.resize(groups.count() + 1);
            return;
        }
        int64_t size = size_of_field(text + size_token, line);
        current.names.append_new(name);
        current.total_size = add_saturating(current.total_size, size);
    }

    void finish() {
        if (groups[groups.count() - 1].names.count() == 0)
            groups.remove_at(groups.count() - 1);
    }

  private:
    const char* text;
    ko_array<file_group>& groups;
};

// Cuts the n bytes of `text` in place, so that each line's size field and name become
// zero-terminated texts, and hands each line to `former` once its name is terminated. A line
// without a name gets an empty name. A zero byte inside the text is refused: it would cut the
// name it stands in.
void cut_lines(char* text, uint32_t n, group_former& former) {
    uint32_t i = 0;
    while (is_blank(text[i])) ++i;
    uint32_t size_token = i;
    uint32_t name_token = 0;
    uint32_t line = 1;
    bool has_name = false;
    for (; i < n; ++i) {
        if (text[i] == '\0')
            refuse(line, texts::size_nul_byte, place::deal::size_list_nul_byte);
        if (is_line_end(text[i])) {
            if (!has_name)
                name_token = i;
            if (text[i] == '\r' && text[i + 1] == '\n')
                text[i++] = '\0';
            text[i] = '\0';
            former.add_line(size_token, name_token, has_name, line++);
            while (is_blank(text[i + 1])) ++i;
            size_token = i + 1;
            has_name = false;
        } else if (!has_name && is_blank(text[i])) {
            text[i] = '\0';
            while (is_blank(text[i + 1])) ++i;
            name_token = i + 1;
            has_name = true;
        }
    }
    // The zero byte after the text ends the last name (or the last size field).
    former.add_line(size_token, has_name ? name_token : n, has_name, line);
}

}  // namespace

void read_size_list(const char* path, ko_array<file_group>& groups) {
    groups.resize(0);
    ko_buffer buffer;
    uint32_t n = read_whole_file(path, buffer);
    group_former former(buffer.data(), groups);
    cut_lines(buffer.data(), n, former);
    former.finish();
}

namespace {

uint64_t magnitude(int64_t v) {
    return v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
}

// The search's 64-bit values are sums of some of the group totals (disc totals, subset totals,
// scores), differences of two such sums (gains), and the capacity less a disc total (free
// space, room). With P the sum of the positive totals and N that of the negative ones'
// magnitudes, a sum lies in -N .. P, a difference within P + N, a free space in
// 0 .. capacity + N. So they all stay in range when P + N and capacity + N do. A total at
// either end of the range may have been held there while reading and is not its true value.
bool sums_stay_in_range(const ko_array<file_group>& groups, int64_t capacity) {
    const uint64_t limit = INT64_MAX;
    uint64_t all = 0, negative = 0;
    for (uint32_t g = 0; g < groups.count(); ++g) {
        const int64_t total = groups[g].total_size;
        if (total == INT64_MAX || total == INT64_MIN)
            return false;
        const uint64_t m = magnitude(total);
        if (m > limit - all)
            return false;
        all += m;
        if (total < 0)
            negative += m;
    }
    return capacity <= 0 || negative <= limit - static_cast<uint64_t>(capacity);
}

}  // namespace

void check_group_sizes(const ko_array<file_group>& groups, int64_t capacity) {
    for (uint32_t g = 0; g < groups.count(); ++g) {
        const file_group& group = groups[g];
        if (group.total_size <= capacity)
            continue;
        for (uint32_t i = 0; i < group.names.count(); ++i) {
            std::printf("%s\n", group.names[i].text());
        }
        // The names belong before the error report, which may wait for the user.
        std::fflush(stdout);
        throw ko_error(texts::too_large.sjis, place::deal::source, place::deal::group_too_large);
    }
    if (!sums_stay_in_range(groups, capacity))
        throw ko_error(texts::too_large.sjis, place::deal::source, place::deal::group_too_large);
}
