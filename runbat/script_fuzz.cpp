// Fuzzes runbat's reading of a script: the input is the script's bytes. A script it accepts may
// only hold steps on plain disc numbers and names or paths that stay inside the folder; the check
// against an empty scratch folder must then refuse or pass it without touching the disk.
#include <dirent.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "script.h"

namespace {

void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

bool plain_number(const std::string& s) {
    if (s.empty() || (s.size() > 1 && s[0] == '0'))
        return false;
    return s.find_first_not_of("0123456789") == std::string::npos;
}

// A "\" may stand only as the second byte of a Shift-JIS double-byte character.
bool inside_folder(const std::string& name) {
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of(std::string("/\r\n\0", 4)) != std::string::npos)
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        bool lead = (c >= 0x81 && c <= 0x9f) || (c >= 0xe0 && c <= 0xfc);
        unsigned char next = i + 1 < name.size() ? static_cast<unsigned char>(name[i + 1]) : 0;
        if (lead && next >= 0x40 && next <= 0xfc && next != 0x7f)
            ++i;
        else if (c == '\\')
            return false;
    }
    return true;
}

// A path below the folder, "a/b": every part a name inside its folder, none with ":" (a drive
// or a stream on Windows). A single name may hold ":" as a file of the folder may.
bool inside_path(const std::string& path, size_t least) {
    size_t parts = 0, start = 0;
    for (;;) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? slash : slash - start);
        ++parts;
        if (!inside_folder(part) ||
            (path.find('/') != std::string::npos && part.find(':') != std::string::npos))
            return false;
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return parts >= least;
}

bool is_empty_folder(const std::string& path) {
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr)
        return false;
    int entries = 0;
    while (readdir(dir) != nullptr) ++entries;
    closedir(dir);
    return entries == 2;  // "." and ".."
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An empty scratch folder for the whole run, removed when the run ends.
    static struct scratch {
        std::string path;
        scratch() {
            char pattern[] = "/tmp/script_fuzz-XXXXXX";
            if (mkdtemp(pattern) == nullptr)
                fail("no scratch folder");
            path = pattern;
        }
        ~scratch() { rmdir(path.c_str()); }
    } folder;
    const std::string& base = folder.path;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    script s;
    script_failure failure;
    if (!read_script(bytes, s, failure))
        return 0;
    for (const script_step& step : s.steps) {
        if (!plain_number(step.disc))
            fail("accepted a disc folder that is not a plain number");
        bool folder_step =
            step.kind == step_kind::make_folder || step.kind == step_kind::remove_folder;
        // A folder step names the disc folder itself or a folder inside it; a move names an
        // entry of the folder or one taken out of a folder below it.
        if (!(folder_step && step.name.empty()) && !inside_path(step.name, 1))
            fail("accepted a name outside the folder");
        describe_step(step);
    }
    check_script(base, s, failure);
    if (!is_empty_folder(base))
        fail("the check changed the folder");
    return 0;
}
