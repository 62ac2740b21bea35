#include "cutting.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cut_record.h"
#include "failure.h"
#include "join_scripts.h"
#include "piece_plan.h"
#include "platform.h"
#include "sha256.h"
#include "whole_file.h"

namespace {

constexpr size_t block_bytes = 4 << 20;

// Closes a stream when it goes out of scope, however the scope is left.
struct open_stream {
    std::FILE* file;
    ~open_stream() {
        if (file != nullptr)
            std::fclose(file);
    }
};

std::string folder_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string name_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string piece_path(const cut_file& f, uint32_t k) {
    return folder_of(f.path) + piece_name(name_of(f.path), k, f.plan.count);
}

// The last piece is a folder of that name: the piece itself, the join scripts, the checksum.
std::string last_folder(const cut_file& f) {
    return piece_path(f, f.plan.count - 1);
}

std::vector<std::string> last_folder_files(const cut_file& f) {
    std::string name = name_of(f.path);
    return {piece_name(name, f.plan.count - 1, f.plan.count), "join.sh", "join.bat",
            name + ".sha256"};
}

// Where piece k's data is once it is in place.
std::string piece_data_path(const cut_file& f, uint32_t k) {
    if (k + 1 < f.plan.count)
        return piece_path(f, k);
    return last_folder(f) + "/" + last_folder_files(f)[0];
}

bool is_file_of_size(const std::string& path, int64_t size) {
    platform::entry_info info = platform::examine_entry(path.c_str());
    return info.kind == platform::entry_kind::file && info.size == size;
}

bool is_missing(const std::string& path) {
    return platform::examine_entry(path.c_str()).kind == platform::entry_kind::missing;
}

void remove_or_fail(const std::string& path, bool folder) {
    if (is_missing(path))
        return;
    int error =
        folder ? platform::remove_directory(path.c_str()) : platform::remove_file(path.c_str());
    if (error != 0 && !is_missing(path))
        fail(place::cutter::remove_failed, "a file cannot be removed",
             path + ": " + platform::error_text(error));
}

// Removes every piece of `f`, whole or half-written, and the last piece's folder.
void remove_pieces(const cut_file& f) {
    for (uint32_t k = 0; k + 1 < f.plan.count; ++k) {
        remove_or_fail(piece_path(f, k), false);
        remove_or_fail(platform::temporary_path(piece_path(f, k).c_str()), false);
    }
    for (const std::string& folder :
         {last_folder(f), platform::temporary_path(last_folder(f).c_str())}) {
        for (const std::string& file : last_folder_files(f))
            remove_or_fail(folder + "/" + file, false);
        remove_or_fail(folder, true);
    }
}

bool all_zero(const char* data, size_t n) {
    return std::all_of(data, data + n, [](char c) { return c == 0; });
}

struct hash_job {
    sha256* hash;
    const char* data;
    size_t n;
};

void run_hash_job(void* argument) {
    hash_job* job = static_cast<hash_job*>(argument);
    job->hash->add(job->data, job->n);
}

// Adds the block to every hash: the first on a thread of its own beside the others, as hashing
// is what a cut spends its time on.
void add_to_all(const std::vector<sha256*>& hashes, const char* data, size_t n) {
    hash_job job{hashes[0], data, n};
    platform::thread* beside =
        hashes.size() > 1 ? platform::start_thread(run_hash_job, &job) : nullptr;
    if (beside == nullptr)
        run_hash_job(&job);
    for (size_t k = 1; k < hashes.size(); ++k) hashes[k]->add(data, n);
    if (beside != nullptr)
        platform::join_thread(beside);
}

// Writes `bytes` of `in` to `out` at its position, hashing them into each of `hashes`. Blocks of
// zeros are skipped over, so a sparse file's pieces stay sparse. False with `error` set.
bool copy_bytes(std::FILE* in, std::FILE* out, int64_t bytes, std::vector<sha256*> hashes,
                std::vector<char>& buffer, int& error) {
    bool skipped_last = false;
    while (bytes > 0) {
        size_t n = static_cast<size_t>(std::min<int64_t>(bytes, buffer.size()));
        if (std::fread(buffer.data(), 1, n, in) != n) {
            error = std::ferror(in) ? EIO : ENODATA;
            return false;
        }
        add_to_all(hashes, buffer.data(), n);
        skipped_last = all_zero(buffer.data(), n);
        if (skipped_last)
            error = platform::seek_forward(out, static_cast<int64_t>(n));
        else
            error = std::fwrite(buffer.data(), 1, n, out) == n ? 0 : EIO;
        if (error != 0)
            return false;
        bytes -= static_cast<int64_t>(n);
    }
    // A skipped last block still has to reach the file's end.
    if (skipped_last && (platform::seek_forward(out, -1) != 0 || std::fputc(0, out) == EOF)) {
        error = EIO;
        return false;
    }
    return true;
}

// Closes `out` and writes it through to the disk; false with `error` set.
bool close_and_flush(std::FILE* out, const std::string& path, bool written, int& error) {
    if (std::fflush(out) != 0 && written) {
        written = false;
        error = EIO;
    }
    if (std::fclose(out) != 0 && written) {
        written = false;
        error = EIO;
    }
    if (written)
        error = platform::flush_file(path.c_str());
    return written && error == 0;
}

// The read-back check of one written piece, on a thread of its own while the next piece is
// written; the piece takes its name only once the check has found it equal.
class piece_check {
  public:
    piece_check(const std::string& path, const std::string& expected, int64_t length)
        : path(path), expected(expected), length(length) {
        thread = platform::start_thread(run, this);
        if (thread == nullptr)
            run(this);
    }
    ~piece_check() { wait(); }
    piece_check(const piece_check&) = delete;
    piece_check& operator=(const piece_check&) = delete;

    // Waits for the check; raises cutter 15 when the piece read back differs.
    void finish(const std::string& file) {
        wait();
        if (!same)
            fail(place::cutter::piece_differs, "a piece read back differs from the file",
                 path + ": not what was read from " + file + "; the file is kept whole");
    }

  private:
    static void run(void* argument) {
        piece_check* c = static_cast<piece_check*>(argument);
        std::string found;
        int64_t read = 0;
        int error = 0;
        c->same = sha256_of_file(c->path, found, read, error) && found == c->expected &&
                  read == c->length;
    }
    void wait() {
        if (thread != nullptr)
            platform::join_thread(thread);
        thread = nullptr;
    }

    std::string path, expected;
    int64_t length;
    bool same = false;
    platform::thread* thread = nullptr;
};

// Writes piece k of `f` from `in` to `to` and flushes it; starts its read-back check.
std::unique_ptr<piece_check> write_piece(const cut_file& f, uint32_t k, std::FILE* in,
                                         const std::string& to, sha256& whole,
                                         std::vector<char>& buffer) {
    std::FILE* out = std::fopen(to.c_str(), "wb");
    if (out == nullptr)
        fail(place::cutter::piece_write, "a piece cannot be written",
             to + ": " + platform::error_text(errno));
    sha256 stretch;
    int error = 0;
    bool written = copy_bytes(in, out, piece_bytes(f.plan, k), {&whole, &stretch}, buffer, error);
    if (!close_and_flush(out, to, written, error))
        fail(error == ENODATA ? place::cutter::file_unreadable : place::cutter::piece_write,
             "a piece cannot be written",
             (error == ENODATA ? f.path + ": shorter than it was" : to + ": ") +
                 (error == ENODATA ? "" : platform::error_text(error)));
    return std::make_unique<piece_check>(to, stretch.hex_digest(), piece_bytes(f.plan, k));
}

void write_small(const std::string& path, const std::string& bytes) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    int error = errno;
    bool written =
        out != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (out == nullptr || !close_and_flush(out, path, written, error))
        fail(place::cutter::piece_write, "a piece cannot be written",
             path + ": " + platform::error_text(error != 0 ? error : EIO));
}

void put_in_place(const std::string& from, const std::string& to) {
    int error = platform::rename_no_replace(from.c_str(), to.c_str());
    if (error != 0)
        fail(error == EEXIST ? place::cutter::name_taken : place::cutter::piece_write,
             "a piece cannot take its name", to + ": " + platform::error_text(error));
}

// Writes every piece of `f` (recorded as being cut) and finishes the record's entry `f`.
void write_pieces(cut_file& f) {
    std::FILE* in = std::fopen(f.path.c_str(), "rb");
    if (in == nullptr)
        fail(place::cutter::file_unreadable, "a file cannot be read",
             f.path + ": " + platform::error_text(errno));
    open_stream closer{in};
    std::vector<char> buffer(block_bytes);
    sha256 whole;
    uint32_t last = f.plan.count - 1;
    // Each piece is checked while the next one is written, and named once its check is done.
    std::unique_ptr<piece_check> pending;
    auto name_pending = [&](uint32_t k) {
        pending->finish(f.path);
        put_in_place(platform::temporary_path(piece_path(f, k).c_str()), piece_path(f, k));
    };
    for (uint32_t k = 0; k < last; ++k) {
        std::string temp = platform::temporary_path(piece_path(f, k).c_str());
        std::unique_ptr<piece_check> check = write_piece(f, k, in, temp, whole, buffer);
        if (pending)
            name_pending(k - 1);
        pending = std::move(check);
    }
    std::string folder = platform::temporary_path(last_folder(f).c_str());
    platform::make_directory(folder.c_str());
    std::vector<std::string> files = last_folder_files(f);
    std::unique_ptr<piece_check> check =
        write_piece(f, last, in, folder + "/" + files[0], whole, buffer);
    if (pending)
        name_pending(last - 1);
    check->finish(f.path);
    f.sha256 = whole.hex_digest();
    std::string name = name_of(f.path);
    write_small(folder + "/" + files[1], join_sh(name, f.plan.count));
    write_small(folder + "/" + files[2], join_bat(name, f.plan.count));
    write_small(folder + "/" + files[3], checksum_line(f.sha256, name));
    put_in_place(folder, last_folder(f));
}

// Joins the pieces of `f` into a temporary beside its path, checks the whole file's SHA-256,
// puts its mode and time back and gives it its name.
void join_pieces(const cut_file& f) {
    std::string temp = platform::temporary_path(f.path.c_str());
    std::FILE* out = std::fopen(temp.c_str(), "wb");
    if (out == nullptr)
        fail(place::cutter::piece_write, "the joined file cannot be written",
             temp + ": " + platform::error_text(errno));
    std::vector<char> buffer(block_bytes);
    sha256 whole;
    int error = 0;
    bool written = true;
    for (uint32_t k = 0; k < f.plan.count && written; ++k) {
        std::FILE* in = std::fopen(piece_data_path(f, k).c_str(), "rb");
        open_stream closer{in};
        written =
            in != nullptr && copy_bytes(in, out, piece_bytes(f.plan, k), {&whole}, buffer, error);
        if (in == nullptr)
            error = errno;
    }
    if (!close_and_flush(out, temp, written, error)) {
        platform::remove_file(temp.c_str());
        fail(place::cutter::piece_write, "the joined file cannot be written",
             temp + ": " + platform::error_text(error));
    }
    if (whole.hex_digest() != f.sha256) {
        platform::remove_file(temp.c_str());
        fail(place::cutter::joined_differs, "the joined file differs from the one that was cut",
             f.path + ": its pieces do not give the SHA-256 it had; the pieces are kept");
    }
    error = platform::write_file_stamp(temp.c_str(), f.stamp);
    if (error == 0)
        error = platform::rename_no_replace(temp.c_str(), f.path.c_str());
    if (error != 0) {
        platform::remove_file(temp.c_str());
        fail(error == EEXIST ? place::cutter::name_taken : place::cutter::piece_write,
             "the joined file cannot take its name", f.path + ": " + platform::error_text(error));
    }
}

bool pieces_all_there(const cut_file& f) {
    for (uint32_t k = 0; k < f.plan.count; ++k) {
        if (!is_file_of_size(piece_data_path(f, k), piece_bytes(f.plan, k)))
            return false;
    }
    return true;
}

// The recorded file is back under its name, whole: what the pieces held.
bool file_back(const cut_file& f) {
    return is_file_of_size(f.path, f.size);
}

// Finishes a join that was begun: the file first, then its pieces go.
void finish_join(cut_file& f, std::vector<cut_file>& record) {
    f.state = cut_state::joining;
    write_cut_record(record);
    if (!file_back(f)) {
        if (!is_missing(f.path))
            fail(place::cutter::name_taken, "the joined file's name is in use",
                 f.path + ": something else has this name; move it away and run again");
        join_pieces(f);
    }
    remove_pieces(f);
}

void drop(std::vector<cut_file>& record, size_t k) {
    record.erase(record.begin() + static_cast<std::ptrdiff_t>(k));
    write_cut_record(record);
}

// What a killed run left: a cut that had not checked every piece is taken back (the file is
// still whole), a cut whose pieces are all checked is finished, a join that was begun is
// finished. With `for_join` a cut whose file is still there is taken back as well.
void settle(std::vector<cut_file>& record, bool for_join) {
    for (size_t k = record.size(); k-- > 0;) {
        cut_file& f = record[k];
        if (f.state == cut_state::cutting ||
            (f.state == cut_state::cut && for_join && file_back(f))) {
            if (!file_back(f))
                fail(place::cutter::file_unreadable, "a file being cut is not here",
                     f.path + ": it was being cut and is gone; its pieces are kept");
            remove_pieces(f);
            drop(record, k);
        } else if (f.state == cut_state::cut && file_back(f)) {
            remove_or_fail(f.path, false);
        } else if (f.state == cut_state::joining) {
            finish_join(f, record);
            drop(record, k);
        }
    }
}

struct too_large {
    std::string path;
    int64_t size;
};

// The entries dirscan listed in filelist.txt, so that what it leaves out (the chain's --exclude,
// the desktop's clutter) is not cut either; false when there is no list.
bool listed_entries(std::set<std::string>& names) {
    std::FILE* in = std::fopen("filelist.txt", "rb");
    if (in == nullptr)
        return false;
    open_stream closer{in};
    std::string text;
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) text.append(buffer, got);
    for (size_t start = 0; start < text.size();) {
        size_t end = std::min(text.find('\n', start), text.size());
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            names.insert(line);
        start = end + 1;
    }
    return true;
}

// The files of `folder` ("" for the current one) larger than `limit`, and with `deep` those of
// its folders; the chain's own folder and temporaries left out, links not followed.
void find_too_large(const std::string& folder, int64_t limit, bool deep,
                    std::vector<too_large>& found) {
    platform::directory* dir = platform::open_directory(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        fail(place::cutter::folder_unreadable, "a folder cannot be read",
             (folder.empty() ? "." : folder) + ": " + platform::error_text(errno));
    std::vector<std::string> names;
    std::string name;
    while (platform::read_directory(dir, name)) {
        if (name != "." && name != ".." && name != ".discdeal" &&
            !platform::is_temporary_name(name.c_str()))
            names.push_back(name);
    }
    platform::close_directory(dir);
    std::set<std::string> listed;
    if (folder.empty() && listed_entries(listed))
        names.erase(std::remove_if(names.begin(), names.end(),
                                   [&](const std::string& n) { return listed.count(n) == 0; }),
                    names.end());
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
        std::string path = folder + n;
        platform::entry_info info = platform::examine_entry(path.c_str());
        if (info.kind == platform::entry_kind::file && info.size > limit)
            found.push_back({path, info.size});
        else if (info.kind == platform::entry_kind::folder && deep)
            find_too_large(path + "/", limit, deep, found);
    }
}

// Plans the cut of `file`: its stamp, its pieces; every piece's name must be free.
cut_file planned_cut(const too_large& file, int64_t capacity) {
    cut_file f;
    f.path = file.path;
    f.size = file.size;
    f.sha256 = "-";
    if (!plan_pieces(file.size, capacity, f.plan) || f.plan.count == 0)
        fail(place::cutter::too_many_pieces, "a file cannot be cut for discs this small",
             file.path + ": more than 9999 pieces, or a disc too small for a piece");
    if (!platform::read_file_stamp(f.path.c_str(), f.stamp))
        fail(place::cutter::file_unreadable, "a file cannot be read", f.path);
    for (uint32_t k = 0; k < f.plan.count; ++k) {
        if (!is_missing(piece_path(f, k)))
            fail(place::cutter::name_taken, "a piece's name is in use",
                 piece_path(f, k) + ": move it away or rename it, then run again");
    }
    return f;
}

}  // namespace

uint32_t run_cut(const cut_options& options, std::FILE* report) {
    std::vector<cut_file> record = read_cut_record();
    settle(record, false);
    std::vector<too_large> found;
    find_too_large("", options.capacity - piece_record_room, options.inside_folders, found);
    for (const too_large& file : found) {
        record.push_back(planned_cut(file, options.capacity));
        write_cut_record(record);
        cut_file& f = record.back();
        write_pieces(f);
        platform::file_stamp now;
        if (!platform::read_file_stamp(f.path.c_str(), now) || now.seconds != f.stamp.seconds ||
            now.nanoseconds != f.stamp.nanoseconds || !file_back(f))
            fail(place::cutter::piece_differs, "a file changed while it was cut",
                 f.path + ": changed while it was cut; run again to take the pieces back");
        f.state = cut_state::cut;
        write_cut_record(record);
        remove_or_fail(f.path, false);
        std::fprintf(report, "cutter: %s (%lld bytes) cut into %u pieces of up to %lld bytes\n",
                     f.path.c_str(), static_cast<long long>(f.size), f.plan.count,
                     static_cast<long long>(f.plan.piece_size));
    }
    return static_cast<uint32_t>(found.size());
}

uint32_t run_join(std::FILE* report) {
    std::vector<cut_file> record = read_cut_record();
    settle(record, true);
    uint32_t joined = 0;
    std::string missing;
    for (size_t k = record.size(); k-- > 0;) {
        if (!pieces_all_there(record[k])) {
            missing += "\ncutter: " + record[k].path + ": not every piece is back";
            continue;
        }
        finish_join(record[k], record);
        std::fprintf(report, "cutter: %s joined from %u pieces\n", record[k].path.c_str(),
                     record[k].plan.count);
        drop(record, k);
        ++joined;
    }
    if (!missing.empty())
        fail(place::cutter::pieces_missing, "pieces of cut files are not all here",
             missing.substr(9) + "\ncutter: move them back first (runbat b2.bat), then run again");
    return joined;
}
