// Files replaced whole: the new content is written under NAME.discdeal-tmp beside NAME, flushed
// to the disk and only then renamed over NAME, so that a writer that fails or is killed leaves
// the old file (or none) and never a cut one. A temporary left by a killed writer is simply
// written over by the next run; dirscan never lists such names. A path that names something other
// than a file (a device such as /dev/null, a pipe, a symbolic link) is written in place as
// before, so that it keeps leading where it led.
#pragma once

#include <string>

namespace platform {

constexpr const char* temporary_suffix = ".discdeal-tmp";

// `path` with the temporary suffix.
std::string temporary_path(const char* path);

// True when `name` ends with the temporary suffix.
bool is_temporary_name(const char* name);

// One replacement of `path`. Write the new content to temporary(), close it, then commit().
// Declare it before the stream that writes the temporary, so that the stream is closed first
// and the temporary can then be removed when the replacement is given up.
class whole_file {
  public:
    explicit whole_file(const char* path);
    ~whole_file();  // removes the temporary unless commit() succeeded
    whole_file(const whole_file&) = delete;
    whole_file& operator=(const whole_file&) = delete;

    // Where to write: the temporary, or the path itself when it is written in place.
    const char* temporary() const { return temp.c_str(); }

    // Flushes the temporary and renames it over the file: 0, or the error number after which
    // the temporary is gone and the old file unchanged.
    int commit();

  private:
    std::string target;
    std::string temp;
    bool in_place;
    bool committed = false;
};

// Writes `bytes` whole to `path` as above: 0 or an error number (the old file then unchanged).
int write_whole_file(const char* path, const std::string& bytes);

}  // namespace platform
