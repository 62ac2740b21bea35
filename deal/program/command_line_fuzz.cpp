// Fuzzes deal's command-line parser: the input is split at zero bytes into the arguments after
// the program name. Any argument list must either be accepted or ask for the usage text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "program/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args = {"deal"};
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(data[i]));
        }
    }
    if (!current.empty())
        args.push_back(current);

    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    deal_settings settings;
    parse_command_line(static_cast<int>(args.size()), argv.data(), settings);
    return 0;
}
