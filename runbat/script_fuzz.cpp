// Fuzzes runbat's reading of a script: the input is the script's bytes. A script it accepts may
// only hold steps on plain disc numbers and names that stay inside the folder; the check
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

bool inside_folder(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\\\r\n\0", 5)) == std::string::npos;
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
        if (folder_step ? !step.name.empty() : !inside_folder(step.name))
            fail("accepted a name outside the folder");
        describe_step(step);
    }
    check_script(base, s, failure);
    if (!is_empty_folder(base))
        fail("the check changed the folder");
    return 0;
}
