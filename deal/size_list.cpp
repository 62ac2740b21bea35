#include "size_list.h"

#include <cstdio>

#include "conversions.h"
#include "error_places.h"
#include "ko_block.h"
#include "ko_error.h"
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

// Cuts the n bytes of `text` in place: each line's size field and name become zero-terminated
// texts. Line k owns entry k of both lists; a line without a name gets an empty name, except
// a last line with neither separator nor line end, which gets no name entry at all.
void cut_lines(char* text, uint32_t n, ko_array<uint32_t>& size_tokens,
               ko_array<uint32_t>& name_tokens) {
    uint32_t i = 0;
    while (is_blank(text[i])) ++i;
    size_tokens.append(i);
    bool has_name = false;
    for (; i < n; ++i) {
        if (is_line_end(text[i])) {
            if (!has_name)
                name_tokens.append(i);
            if (text[i] == '\r' && text[i + 1] == '\n')
                text[i++] = '\0';
            text[i] = '\0';
            while (is_blank(text[i + 1])) ++i;
            size_tokens.append(i + 1);
            has_name = false;
        } else if (!has_name && is_blank(text[i])) {
            text[i] = '\0';
            while (is_blank(text[i + 1])) ++i;
            name_tokens.append(i + 1);
            has_name = true;
        }
    }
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

// Gathers the named lines into groups; an empty name ends the current group. A boundary never
// opens a second empty group, so only the last group can be empty, and it is dropped.
void form_groups(const char* text, const ko_array<uint32_t>& size_tokens,
                 const ko_array<uint32_t>& name_tokens, ko_array<file_group>& groups) {
    groups.resize(1);
    for (uint32_t k = 0; k < name_tokens.count(); ++k) {
        const char* name = text + name_tokens[k];
        file_group& current = groups[groups.count() - 1];
        if (name[0] == '\0') {
            if (current.names.count() != 0)
                groups.resize(groups.count() + 1);
            continue;
        }
        current.names.append(ko_string(name));
        current.total_size = add_saturating(current.total_size, to_int64(text + size_tokens[k]));
    }
    if (groups[groups.count() - 1].names.count() == 0)
        groups.remove_at(groups.count() - 1);
}

}  // namespace

void read_size_list(const char* path, ko_array<file_group>& groups) {
    groups.resize(0);
    ko_buffer buffer;
    uint32_t n = read_whole_file(path, buffer);
    ko_array<uint32_t> size_tokens;
    ko_array<uint32_t> name_tokens;
    cut_lines(buffer.data(), n, size_tokens, name_tokens);
    form_groups(buffer.data(), size_tokens, name_tokens, groups);
}

namespace {

uint64_t magnitude(int64_t v) {
    return v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
}

// The search adds and subtracts group totals, disc totals and free spaces in 64 bits. They all
// stay in range when (groups + 1) * |capacity| + 2 * (sum of |group total|) does; a list beyond
// that (sizes of exabytes) is refused rather than let any sum wrap.
bool sums_stay_in_range(const ko_array<file_group>& groups, int64_t capacity) {
    const uint64_t limit = INT64_MAX;
    uint64_t sum = 0;
    auto add = [&](uint64_t v) {
        if (v > limit - sum)
            return false;
        sum += v;
        return true;
    };
    for (uint32_t g = 0; g <= groups.count(); ++g) {
        if (!add(magnitude(capacity)))
            return false;
    }
    for (uint32_t g = 0; g < groups.count(); ++g) {
        uint64_t m = magnitude(groups[g].total_size);
        if (!add(m) || !add(m))
            return false;
    }
    return true;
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
