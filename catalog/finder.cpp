/*
 * Compiles every search pattern once, then streams each catalog past the compiled patterns and
 * prints the records that match. A glob becomes a list of steps, each a set of bytes or a star, so
 * letter case and "[...]" are settled at compile time and matching is one bit test per byte; a
 * plain pattern stays text and is searched for with folding. run_find drives the work:
 * read_catalog cuts a file into lines, take_line checks and matches each one, and a single
 * `matched` flag is carried through all the catalogs.
 */
#include "finder.h"

#include <algorithm>
#include <bitset>
#include <cerrno>
#include <cstring>

#include "catalog_text.h"
#include "failure.h"
#include "platform.h"

namespace {

char folded(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// One step of a glob: a byte of a set ("?" is the set of all bytes, a plain character the set
// of itself in either case), or a "*".
struct glob_step {
    bool star = false;
    std::bitset<256> bytes;
};

void add_byte(std::bitset<256>& set, unsigned char c) {
    set.set(c);
    if (c >= 'A' && c <= 'Z')
        set.set(c - 'A' + 'a');
    if (c >= 'a' && c <= 'z')
        set.set(c - 'a' + 'A');
}

// The set of "[...]" starting at pattern[at]; false for a "[" without its "]" (a plain "[").
bool read_set(const std::string& pattern, size_t& at, std::bitset<256>& set) {
    size_t i = at + 1;
    bool negated = i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^');
    if (negated)
        ++i;
    std::bitset<256> members;
    // `first` lets a "]" directly after "[" or "[!" be a member, so "[]a]" holds "]" and "a".
    for (bool first = true; i < pattern.size() && (first || pattern[i] != ']'); first = false) {
        unsigned char low = static_cast<unsigned char>(pattern[i]), high = low;
        // A "-" makes a range only when an end other than "]" follows: "[a-]" holds "a" and "-". A
        // reversed range such as "[z-a]" adds nothing.
        if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
            high = static_cast<unsigned char>(pattern[i + 2]);
            i += 2;
        }
        // `c` is wider than a byte so that a range up to 255 ends; an unsigned char would wrap to
        // 0 and loop on.
        for (unsigned c = low; c <= high; ++c) add_byte(members, static_cast<unsigned char>(c));
        ++i;
    }
    // `at` and `set` are still untouched here, so compile_glob can go on with the "[" as a plain
    // character.
    if (i >= pattern.size())
        return false;
    // Both cases of a letter are in `members` before the negation, so "[!a]" shuts out "A" as
    // well.
    set = negated ? ~members : members;
    // Left on the "]"; the loop in compile_glob steps past it.
    at = i;
    return true;
}

std::vector<glob_step> compile_glob(const std::string& pattern) {
    std::vector<glob_step> steps;
    for (size_t i = 0; i < pattern.size(); ++i) {
        glob_step step;
        char c = pattern[i];
        if (c == '*') {
            step.star = true;
        } else if (c == '?') {
            step.bytes.set();
        } else if (c != '[' || !read_set(pattern, i, step.bytes)) {
            // The backslash makes the next byte plain, even a "*"; as the last byte of the pattern
            // it stands for itself.
            if (c == '\\' && i + 1 < pattern.size())
                c = pattern[++i];
            add_byte(step.bytes, static_cast<unsigned char>(c));
        }
        steps.push_back(step);
    }
    return steps;
}

// The usual walk with one "*" to go back to: on a mismatch the last "*" takes one byte more.
bool steps_match(const std::vector<glob_step>& steps, const std::string& text) {
    size_t p = 0, t = 0, star = std::string::npos, star_t = 0;
    while (t < text.size()) {
        if (p < steps.size() && steps[p].star) {
            star = p++;
            star_t = t;
        } else if (p < steps.size() && steps[p].bytes.test(static_cast<unsigned char>(text[t]))) {
            ++p;
            ++t;
        } else if (star != std::string::npos) {
            // With "*ab" on "aab" the star first takes nothing, "b" fails on the second "a", and
            // the walk resumes at step 1 with the star holding one byte. Earlier stars need no
            // retry: what they could take, the last one can take as well.
            p = star + 1;
            t = ++star_t;
        } else {
            return false;
        }
    }
    while (p < steps.size() && steps[p].star) ++p;
    // Steps left over here would each need a byte that the text no longer has.
    return p == steps.size();
}

// A pattern made ready once for all the lines it is tried on.
struct compiled_pattern {
    std::string text;
    bool glob;
    std::vector<glob_step> steps;
};

bool compiled_matches(const compiled_pattern& pattern, const std::string& path) {
    if (pattern.glob)
        return steps_match(pattern.steps, path);
    auto equal = [](char a, char b) { return folded(a) == folded(b); };
    // std::search gives the end when nothing is found; an empty pattern is found at the start of
    // any path that is not empty.
    return std::search(path.begin(), path.end(), pattern.text.begin(), pattern.text.end(), equal) !=
           path.end();
}

compiled_pattern compile(const std::string& pattern) {
    compiled_pattern c{pattern, is_glob(pattern), {}};
    if (c.glob)
        c.steps = compile_glob(pattern);
    return c;
}

// One line of a catalog, numbered from 1: false when it is not as the writer writes it.
bool take_line(const std::string& line, size_t number,
               const std::vector<compiled_pattern>& patterns, std::FILE* out, bool& matched) {
    // catalog_header includes its line end, which read_catalog has cut off.
    if (number == 1)
        return line + "\n" == catalog_header;
    catalog_record record;
    if (!parse_record(line, record))
        return false;
    for (const compiled_pattern& pattern : patterns) {
        if (compiled_matches(pattern, record.path)) {
            std::fprintf(out, "%s\t%u\t%s\n", escape_field(record.label).c_str(), record.disc,
                         escape_field(record.path).c_str());
            matched = true;
            // A record that several patterns match is printed once.
            break;
        }
    }
    return true;
}

// Reads the catalog line by line, so that catalogs of any size take little memory.
void read_catalog(const std::string& path, const std::vector<compiled_pattern>& patterns,
                  std::FILE* out, bool& matched) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        fail(place::catalog::catalog_unreadable, "cannot read a catalog",
             path + ": " + std::strerror(errno));
    std::string line;
    size_t number = 0;
    bool ok = true;
    char block[65536];
    size_t got;
    // `line` outlives the block, so a line split between two reads is joined. Matches are printed
    // as they are met, so some may be out already when a later line proves malformed.
    while (ok && (got = std::fread(block, 1, sizeof block, file)) > 0) {
        for (size_t i = 0; ok && i < got; ++i) {
            if (block[i] != '\n') {
                line += block[i];
                continue;
            }
            ok = take_line(line, ++number, patterns, out, matched);
            line.clear();
        }
    }
    // Asked before fclose ends the stream, and reported before the format check, since a failed
    // read could otherwise pass for a cut-off last line.
    bool read_error = std::ferror(file) != 0;
    std::fclose(file);
    if (read_error)
        fail(place::catalog::catalog_unreadable, "cannot read a catalog", path + ": read error");
    if (ok && (!line.empty() || number == 0)) {
        ok = false;  // the writer ends every line, the header's too
        ++number;
    }
    if (!ok)
        fail(place::catalog::catalog_malformed, "not a catalog of this format",
             path + ": line " + std::to_string(number) + " is not as written");
}

}  // namespace

// A backslash alone does not make a glob, so in a plain pattern it matches itself.
bool is_glob(const std::string& pattern) {
    return pattern.find_first_of("*?[") != std::string::npos;
}

bool glob_matches(const std::string& pattern, const std::string& text) {
    return steps_match(compile_glob(pattern), text);
}

bool pattern_matches(const std::string& pattern, const std::string& path) {
    return compiled_matches(compile(pattern), path);
}

std::vector<std::string> catalogs_here() {
    std::vector<std::string> names;
    platform::directory* dir = platform::open_directory(".");
    // A folder that cannot be opened counts as one without catalogs, and run_find then raises
    // no_catalog.
    if (dir == nullptr)
        return names;
    const std::string suffix = ".catalog.txt";
    std::string name;
    while (platform::read_directory(dir, name)) {
        // The name must be longer than the suffix, so a file called just ".catalog.txt" is passed
        // over.
        if (name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(name);
    }
    platform::close_directory(dir);
    std::sort(names.begin(), names.end());
    return names;
}

bool run_find(const find_options& options, std::FILE* out) {
    std::vector<std::string> catalogs = options.catalogs;
    if (catalogs.empty())
        catalogs = catalogs_here();
    if (catalogs.empty())
        fail(place::catalog::no_catalog, "no catalog to search",
             "no *.catalog.txt here: name catalogs with -c");
    std::vector<compiled_pattern> patterns;
    for (const std::string& p : options.patterns) patterns.push_back(compile(p));
    bool matched = false;
    for (const std::string& path : catalogs) read_catalog(path, patterns, out, matched);
    return matched;
}
