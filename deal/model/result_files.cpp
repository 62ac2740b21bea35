#include "model/result_files.h"

#include <cstdio>
#include <cstring>

#include "error_places.h"
#include "ko_block.h"
#include "ko_error.h"
#include "platform.h"
#include "texts.h"
#include "whole_file.h"

namespace {

// Holds more than the longest disc line or disc-count line.
constexpr size_t line_size = 256;

// A result file that raises its own write error for a short write or a failed close. It is
// replaced whole: an error on the way leaves the old file as it was.
class result_file {
  public:
    result_file(const char* path, const texts::fixed_text& open_text, uint32_t open_line,
                const texts::fixed_text& write_text_, uint32_t write_line_)
        : replacement(path), write_text(write_text_), write_line(write_line_) {
        if (file.open(replacement.temporary(), ko_file::create) == 0) {
            throw ko_error(open_text.sjis, place::deal::source, open_line);
        }
    }

    void put(const char* bytes, size_t n) {
        // Lines longer than one 32-bit write go out in pieces, still whole in the file.
        while (n > 0) {
            uint32_t piece = n > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(n);
            if (file.write(bytes, piece) != piece)
                fail();
            bytes += piece;
            n -= piece;
        }
    }
    void put_line_end() { put("\r\n", 2); }

    // What a full disk shows only at the last flush is caught here.
    void finish() {
        if (file.close_checked() == 0 || replacement.commit() != 0)
            fail();
    }

  private:
    [[noreturn]] void fail() { throw ko_error(write_text.sjis, place::deal::source, write_line); }

    platform::whole_file replacement;  // before the file, so that the file is closed first
    ko_file file;
    const texts::fixed_text& write_text;
    uint32_t write_line;
};

void put_and_show(result_file& out, const char* line, size_t n, const char* console_form) {
    out.put(line, n);
    out.put_line_end();
    std::printf("%s\n", console_form);
}

}  // namespace

void write_assignment_file(const char* path, const ko_array<disc>& discs,
                           const ko_array<file_group>& groups) {
    result_file out(path, texts::assignment_open, place::deal::assignment_open,
                    texts::assignment_write, place::deal::assignment_write);
    for (uint32_t d = 0; d < discs.count(); ++d) {
        const disc& on_disc = discs[d];
        for (uint32_t i = 0; i < on_disc.groups.count(); ++i) {
            const file_group& group = groups[on_disc.groups[i]];
            for (uint32_t k = 0; k < group.names.count(); ++k) {
                const char* name = group.names[k].text();
                out.put(name, std::strlen(name));
                out.put_line_end();
            }
        }
        out.put_line_end();
    }
    out.finish();
}

size_t format_disc_line(char* line, size_t size, uint32_t number, int64_t total, int64_t capacity) {
    double percent = static_cast<double>(total) / static_cast<double>(capacity) * 100.0;
    double used_mb = static_cast<double>(total) / 1048576.0;
    int64_t free_space = capacity - total;
    int n;
    if (free_space <= 1024) {
        n = std::snprintf(line, size, "Disc%u %4.2f%% %.3fMB %uB", number, percent, used_mb,
                          static_cast<uint32_t>(free_space));
    } else if (free_space <= 1048576) {
        n = std::snprintf(line, size, "Disc%u %4.2f%% %.3fMB %gKB", number, percent, used_mb,
                          static_cast<double>(free_space) / 1024.0);
    } else {
        n = std::snprintf(line, size, "Disc%u %4.2f%% %.3fMB %.2fMB", number, percent, used_mb,
                          static_cast<double>(free_space) / 1048576.0);
    }
    if (n < 0)
        n = 0;
    return static_cast<size_t>(n) < size ? static_cast<size_t>(n) : size - 1;
}

namespace {

// A fixed text with one count in it, Shift-JIS in the file and the console's form on screen.
void put_counted_text(result_file& out, const texts::fixed_text& text, uint32_t count,
                      bool utf8_console) {
    char line[line_size];
    char shown[line_size];
    int n = std::snprintf(line, sizeof line, text.sjis, count);
    std::snprintf(shown, sizeof shown, texts::for_console(text, utf8_console), count);
    put_and_show(out, line, static_cast<size_t>(n), shown);
}

void write_report(const char* path, const ko_array<disc>& discs, int64_t capacity,
                  const bound_note* note) {
    result_file out(path, texts::report_open, place::deal::report_open, texts::report_write,
                    place::deal::report_write);
    bool utf8_console = platform::console_is_utf8();
    char line[line_size];
    put_counted_text(out, texts::disc_count_line, discs.count(), utf8_console);
    for (uint32_t d = 0; d < discs.count(); ++d) {
        size_t length = format_disc_line(line, sizeof line, d, discs[d].total_size, capacity);
        put_and_show(out, line, length, line);
    }
    if (note != nullptr) {
        put_counted_text(out, texts::lower_bound_line, note->lower_bound, utf8_console);
        const texts::fixed_text& verdict =
            note->proven_optimal ? texts::proven_optimal_line : texts::not_proven_line;
        put_and_show(out, verdict.sjis, std::strlen(verdict.sjis),
                     texts::for_console(verdict, utf8_console));
    }
    out.finish();
}

}  // namespace

void write_report_file(const char* path, const ko_array<disc>& discs, int64_t capacity) {
    write_report(path, discs, capacity, nullptr);
}

void write_report_file(const char* path, const ko_array<disc>& discs, int64_t capacity,
                       const bound_note& note) {
    write_report(path, discs, capacity, &note);
}
