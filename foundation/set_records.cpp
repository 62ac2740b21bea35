/*
 * Tells a set's own records from other files, first by the ending of the name and then by the
 * opening bytes.
 */
#include "set_records.h"

namespace {

// The size must be greater, not equal, so a file named just ".catalog.txt", with no label before
// it, does not count.
bool ends_with(const std::string& text, const std::string& end) {
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool starts_with(const std::string& text, const char* start) {
    return text.compare(0, std::string(start).size(), start) == 0;
}

}  // namespace

bool named_as_set_record(const std::string& name) {
    return ends_with(name, ".catalog.txt") || ends_with(name, ".catalog.html");
}

bool is_set_record(const std::string& name, const std::string& opening) {
    if (ends_with(name, ".catalog.txt"))
        return starts_with(opening, catalog_first_line);
    if (ends_with(name, ".catalog.html"))
        return starts_with(opening, page_first_lines);
    return false;
}
