#include "file_list.h"

#include "error_places.h"
#include "ko_block.h"
#include "ko_error.h"
#include "text_lines.h"
#include "texts.h"

std::vector<std::string> split_file_list(const std::string& bytes) {
    return split_lines(bytes);
}

std::vector<std::string> read_file_list(const char* path) {
    ko_file file;
    if (!file.open(path, ko_file::read_only)) {
        throw ko_error(texts::file_list_open.sjis, place::weigher::source,
                       place::weigher::file_list_open);
    }
    int32_t size = file.size();
    std::string bytes(static_cast<size_t>(size > 0 ? size : 0), '\0');
    if (file.read(&bytes[0], static_cast<uint32_t>(bytes.size())) != bytes.size()) {
        throw ko_error(texts::file_list_read.sjis, place::weigher::source,
                       place::weigher::file_list_read);
    }
    return split_file_list(bytes);
}
