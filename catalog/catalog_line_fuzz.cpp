// libFuzzer target for the catalog's text: any bytes escape and come back unchanged; a line the
// reader accepts is exactly the line the writer makes of what it read (one reading per file);
// and the finder's patterns take any bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "catalog_text.h"
#include "finder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string back;
    if (!unescape_field(escape_field(bytes), back) || back != bytes)
        std::abort();
    std::string line = bytes.substr(0, bytes.find('\n'));
    catalog_record record;
    if (parse_record(line, record) && format_record(record) != line + "\n")
        std::abort();
    size_t cut = bytes.size() / 2;
    pattern_matches(bytes.substr(0, cut), bytes.substr(cut));
    return 0;
}
