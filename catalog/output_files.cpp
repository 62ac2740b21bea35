/*
 * Writes files by way of a temporary, and makes or removes folders, with every failure raised
 * through write_failure. write_replacing and write_new share write_temporary and differ in the
 * rename: the first overwrites, the second refuses. When a write or rename fails, the temporary is
 * removed before the error is raised.
 */
#include "output_files.h"

#include <cerrno>
#include <cstdio>

#include "failure.h"
#include "platform.h"

namespace {

[[noreturn]] void write_failure(const std::string& path, int error) {
    fail(place::catalog::write_failed, "cannot write the catalog's files",
         path + ": " + platform::error_text(error));
}

std::string write_temporary(const std::string& path, const std::string& bytes) {
    std::string temporary = path + ".discdeal-tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr)
        write_failure(temporary, errno);
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The calls to fflush and fclose stand before `ok` in their conditions, so both run even after
    // a short write.
    ok = std::fflush(file) == 0 && ok;
    // Kept here because fclose and remove may change errno.
    int error = errno;
    ok = std::fclose(file) == 0 && ok;
    if (!ok) {
        std::remove(temporary.c_str());
        write_failure(temporary, error != 0 ? error : EIO);
    }
    return temporary;
}

}  // namespace

void write_replacing(const std::string& path, const std::string& bytes) {
    std::string temporary = write_temporary(path, bytes);
    int error = platform::replace_file(temporary.c_str(), path.c_str());
    if (error != 0) {
        std::remove(temporary.c_str());
        write_failure(path, error);
    }
}

bool write_new(const std::string& path, const std::string& bytes) {
    if (platform::examine_entry(path.c_str()).kind != platform::entry_kind::missing)
        return false;
    std::string temporary = write_temporary(path, bytes);
    // The check above spares a needless write; a file that has appeared since then shows up here
    // as EEXIST and gives false as well.
    int error = platform::rename_no_replace(temporary.c_str(), path.c_str());
    if (error != 0) {
        std::remove(temporary.c_str());
        if (error == EEXIST)
            return false;
        write_failure(path, error);
    }
    return true;
}

void ensure_folder(const std::string& path) {
    if (platform::examine_entry(path.c_str()).kind == platform::entry_kind::folder)
        return;
    int error = platform::make_directory(path.c_str());
    if (error != 0)
        write_failure(path, error);
}

void remove_flat_folder(const std::string& path) {
    platform::directory* dir = platform::open_directory(path.c_str());
    if (dir == nullptr)
        write_failure(path, ENOENT);
    std::string name;
    while (platform::read_directory(dir, name)) {
        if (name == "." || name == "..")
            continue;
        std::string file = path + "/" + name;
        if (std::remove(file.c_str()) != 0) {
            // Saved before closing the directory can change errno.
            int error = errno;
            platform::close_directory(dir);
            write_failure(file, error);
        }
    }
    platform::close_directory(dir);
    // A folder must be empty to be removed, hence the loop first.
    int error = platform::remove_directory(path.c_str());
    if (error != 0)
        write_failure(path, error);
}
