// Fuzzes weigher's reading of a file list: the input is the file's bytes, split into lines and
// compared with a plain getline reading (one carriage return before a line end dropped).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "file_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> expected;
    std::istringstream in(bytes);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        expected.push_back(line);
    }
    if (split_file_list(bytes) != expected) {
        std::fprintf(stderr, "file list lines differ from a plain reading\n");
        std::abort();
    }
    return 0;
}
