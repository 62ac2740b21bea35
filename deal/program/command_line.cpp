#include "program/command_line.h"

#include <cstdio>
#include <cstring>

#include "model/conversions.h"
#include "platform.h"
#include "texts.h"

namespace {

// Stores one option's value. Answers false when the value itself asks for the usage text.
using option_handler = bool (*)(const char* value, deal_settings& s);

struct option {
    const char* name;  // the text after the single "-"
    option_handler apply;
};

// A medium's name gives its capacity; any other text is read as a number of bytes. Every name
// begins with a letter, so as a number it would read 0 and show the usage text: no command line
// that was accepted before names existed changes meaning. -s 0 (and -s with no number, such as
// an unknown name) asks for the usage text; the value is stored first.
bool set_capacity(const char* v, deal_settings& s) {
    const medium* m = find_medium(v);
    s.capacity = m != nullptr ? medium_capacity(*m) : to_int64(v);
    return s.capacity != 0;
}

// An unknown name asks for the usage text, like -s with no number.
bool set_queried_medium(const char* v, deal_settings& s) {
    s.queried_medium = find_medium(v);
    return s.queried_medium != nullptr;
}

bool set_size_list(const char* v, deal_settings& s) {
    s.size_list_path = v;
    return true;
}

bool set_assignment(const char* v, deal_settings& s) {
    s.assignment_path = v;
    return true;
}

bool set_report(const char* v, deal_settings& s) {
    s.report_path = v;
    return true;
}

bool set_combination_limit(const char* v, deal_settings& s) {
    s.combination_limit = static_cast<uint32_t>(to_int32(v));
    return true;
}

// "auto" (exactly) lets the exchanges compute the ignore size and keeps the stored value.
bool set_ignore_size(const char* v, deal_settings& s) {
    if (std::strcmp(v, "auto") == 0) {
        s.ignore_size_fixed = 0;
    } else {
        s.ignore_size = to_int32(v);
        s.ignore_size_fixed = 1;
    }
    return true;
}

// Seconds to milliseconds in 32-bit arithmetic: a product beyond the range wraps.
bool set_time_limit(const char* v, deal_settings& s) {
    s.time_limit_ms = wrap_to_int32(static_cast<uint32_t>(to_int32(v)) * 1000u);
    return true;
}

// -tc n makes n + 1 trials; -tc -1 makes none.
bool set_trial_count(const char* v, deal_settings& s) {
    s.trial_count = static_cast<uint32_t>(to_int32(v)) + 1u;
    return true;
}

// The value is the free space a full disc may keep, in percent.
bool set_fill_target(const char* v, deal_settings& s) {
    s.fill_target = 100.0 - to_double(v);
    return true;
}

// The optimizing mode with this many threads, 0 for every processor; a negative count is no
// count at all.
bool set_optimize(const char* v, deal_settings& s) {
    s.optimize_threads = to_int32(v);
    return s.optimize_threads >= 0;
}

const option options[] = {
    {"s", set_capacity},       {"f", set_size_list},         {"c1", set_assignment},
    {"c2", set_report},        {"l", set_combination_limit}, {"e", set_ignore_size},
    {"t", set_time_limit},     {"tc", set_trial_count},      {"tr", set_fill_target},
    {"m", set_queried_medium}, {"o", set_optimize},
};

const option* find_option(const char* argument) {
    if (argument[0] != '-')
        return nullptr;
    for (const option& o : options) {
        if (std::strcmp(argument + 1, o.name) == 0)
            return &o;
    }
    return nullptr;
}

}  // namespace

// A bad argument only marks the usage text and examination goes on, so later options still
// take effect; a missing value or a capacity of 0 ends it at once.
bool parse_command_line(int argc, char** argv, deal_settings& settings) {
    bool accepted = true;
    for (int i = 1; i < argc; ++i) {
        const option* o = find_option(argv[i]);
        if (o == nullptr) {
            accepted = false;
            continue;
        }
        if (i + 1 >= argc)
            return false;
        if (!o->apply(argv[++i], settings))
            return false;
    }
    return accepted;
}

std::string usage_banner(const char* build_date, const char* build_time) {
    // The compiler writes "Mmm dd yyyy" with a space in place of a leading zero.
    std::string date(build_date);
    if (date.size() > 4 && date[4] == ' ')
        date.erase(4, 1);
    return std::string("deal.exe () ") + date + " " + build_time + "\n\n";
}

std::string usage_text(bool utf8_console) {
    static const texts::fixed_text* const lines[] = {
        &texts::usage_line_2,      &texts::usage_line_3,      &texts::usage_line_4,
        &texts::usage_line_5,      &texts::usage_line_6,      &texts::usage_line_7,
        &texts::usage_line_8,      &texts::usage_line_9,      &texts::usage_line_10,
        &texts::usage_line_11,     &texts::usage_medium_line, &texts::usage_query_line,
        &texts::usage_line_optimize,
    };
    std::string text = usage_banner(__DATE__, __TIME__);
    for (const texts::fixed_text* line : lines) text += texts::for_console(*line, utf8_console);
    text += texts::for_console(texts::usage_media_list, utf8_console) + medium_names() + "\n";
    return text;
}

void print_medium_figures(const medium& m) {
    std::string figures = medium_figures(m);
    std::fwrite(figures.data(), 1, figures.size(), stdout);
    std::fflush(stdout);
}

void print_usage() {
    std::string text = usage_text(platform::console_is_utf8());
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}
