#include "size_list_writer.h"

#include <algorithm>
#include <cstdio>

#include "error_places.h"
#include "ko_block.h"
#include "ko_error.h"
#include "platform.h"
#include "texts.h"
#include "whole_file.h"

bool name_fits_size_list(const std::string& name) {
    if (!name.empty() && (name[0] == ' ' || name[0] == '\t'))
        return false;
    return name.find_first_of("\r\n") == std::string::npos && name.find('\0') == std::string::npos;
}

void append_size_line(std::string& list, const std::string& name, int64_t size) {
    if (!name.empty()) {
        char digits[24];
        std::snprintf(digits, sizeof digits, "%lld\t", static_cast<long long>(size));
        list += digits;
        list += name;
    }
    list += "\r\n";
}

namespace {

[[noreturn]] void give_up(const std::string& temporary, const char* message, uint32_t line) {
    std::remove(temporary.c_str());
    throw ko_error(message, place::weigher::source, line);
}

}  // namespace

void write_size_list(const char* path, const std::string& list) {
    std::string temporary = platform::temporary_path(path);
    {
        ko_file file;
        if (!file.open(temporary.c_str(), ko_file::create)) {
            throw ko_error(texts::size_list_create.sjis, place::weigher::source,
                           place::weigher::size_list_open);
        }
        // One write per mebibyte keeps each count well inside the stream's 32 bits.
        const size_t chunk = 1 << 20;
        for (size_t at = 0; at < list.size(); at += chunk) {
            uint32_t n = static_cast<uint32_t>(std::min(chunk, list.size() - at));
            if (file.write(list.data() + at, n) != n) {
                file.close();
                give_up(temporary, texts::size_list_write.sjis, place::weigher::size_list_write);
            }
        }
        if (!file.close_checked()) {
            give_up(temporary, texts::size_list_write.sjis, place::weigher::size_list_write);
        }
    }
    // Flushed first: after a crash the list's name must never show unwritten blocks.
    if (platform::flush_file(temporary.c_str()) != 0 ||
        platform::replace_file(temporary.c_str(), path) != 0) {
        give_up(temporary, texts::size_list_write.sjis, place::weigher::size_list_replace);
    }
}
