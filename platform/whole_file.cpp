/*
 * Carries out the replacement of a file through a temporary. The constructor decides once whether
 * to write in place, and commit and the destructor follow that decision. write_whole_file drives
 * the whole sequence, and its early returns leave the removal of the temporary to the destructor.
 */
#include "whole_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform.h"

namespace platform {

std::string temporary_path(const char* path) {
    return std::string(path) + temporary_suffix;
}

bool is_temporary_name(const char* name) {
    size_t n = std::strlen(name), k = std::strlen(temporary_suffix);
    return n >= k && std::strcmp(name + n - k, temporary_suffix) == 0;
}

namespace {

bool written_in_place(const char* path) {
    // A missing path does not count, so a new file also goes through the temporary.
    entry_kind kind = examine_entry(path).kind;
    return kind == entry_kind::link || kind == entry_kind::other;
}

}  // namespace

whole_file::whole_file(const char* path) : target(path), in_place(written_in_place(path)) {
    temp = in_place ? target : temporary_path(path);
}

whole_file::~whole_file() {
    if (!committed && !in_place)
        remove_file(temp.c_str());
}

int whole_file::commit() {
    if (in_place) {
        committed = true;
        return 0;
    }
    // Flushed before the rename: after a crash the new name must never show unwritten blocks.
    int error = flush_file(temp.c_str());
    if (error == 0)
        error = replace_file(temp.c_str(), target.c_str());
    if (error != 0) {
        remove_file(temp.c_str());
        return error;
    }
    committed = true;
    return 0;
}

int write_whole_file(const char* path, const std::string& bytes) {
    whole_file replacement(path);
    std::FILE* out = std::fopen(replacement.temporary(), "wb");
    if (out == nullptr)
        return errno != 0 ? errno : EIO;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    int error = errno;
    // fflush stands first so that it runs even after a short write.
    written = std::fflush(out) == 0 && written;
    if (!written)
        error = errno != 0 ? errno : EIO;
    // Closing can fail too; an error found earlier is kept over this one.
    if (std::fclose(out) != 0 && written) {
        written = false;
        error = errno != 0 ? errno : EIO;
    }
    if (!written)
        return error;
    return replacement.commit();
}

}  // namespace platform
