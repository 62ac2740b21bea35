/*
 * Spreads a list of files over several threads that share one hashing_job. Each thread takes the
 * next index from an atomic counter until the list runs out, and writes the digest or error into
 * the slots of that index, so the results need no lock. digests_of works as one of the threads
 * itself, joins the others and only then looks at the errors.
 */
#include "hashing.h"

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "failure.h"
#include "platform.h"
#include "sha256.h"

namespace {

// Its pointers lead to an argument and a local of digests_of, so every thread must be joined
// before that call returns.
struct hashing_job {
    const std::vector<std::string>* paths;
    std::vector<file_digest>* digests;
    std::vector<int> errors;
    std::atomic<size_t> next{0};
    // The progress report: bytes read by all threads, and when the next line is due.
    int64_t total = 0;
    bool show_progress = false;
    std::atomic<int64_t> done{0};
    std::atomic<int32_t> next_report_ms{0};
};

constexpr int32_t report_every_ms = 5000;

// Any thread may find the next line due; the exchange lets exactly one of them print it.
void count_block(void* context, size_t bytes) {
    hashing_job& job = *static_cast<hashing_job*>(context);
    // fetch_add returns the count before this block, so the block is added once more for the new
    // total.
    int64_t done = job.done.fetch_add(static_cast<int64_t>(bytes)) + static_cast<int64_t>(bytes);
    int32_t now = platform::clock_ms(), due = job.next_report_ms.load();
    if (now < due || !job.next_report_ms.compare_exchange_strong(due, now + report_every_ms))
        return;
    // With 2 of 6 GB read after 10000 ms, the rate is 0.2 GB a second and 20 s are left.
    double rate = done / (now / 1000.0 + 1e-9);  // bytes a second since the start
    double left = rate > 0 ? (job.total - done) / rate : 0;
    char remaining[32];
    if (left < 120)
        std::snprintf(remaining, sizeof remaining, "%.0f s", left);
    else
        std::snprintf(remaining, sizeof remaining, "%.0f min", left / 60);
    std::fprintf(stderr, "catalog: %.1f of %.1f GB read (%.0f%%), about %s left\n", done / 1e9,
                 job.total / 1e9, job.total > 0 ? 100.0 * done / job.total : 100.0, remaining);
}

void hash_files(void* argument) {
    hashing_job& job = *static_cast<hashing_job*>(argument);
    for (size_t i; (i = job.next.fetch_add(1)) < job.paths->size();) {
        file_digest& d = (*job.digests)[i];
        int error = 0;
        read_progress progress;
        if (job.show_progress)
            progress = {count_block, &job};
        // A failure without an error number becomes EIO, because 0 in `errors` means success.
        if (!sha256_of_file((*job.paths)[i], d.hex, d.length, error, progress))
            job.errors[i] = error != 0 ? error : EIO;
    }
}

}  // namespace

std::vector<file_digest> digests_of(const std::vector<std::string>& paths, uint32_t threads,
                                    int64_t total, bool show_progress) {
    std::vector<file_digest> digests(paths.size());
    hashing_job job;
    job.paths = &paths;
    job.digests = &digests;
    job.errors.assign(paths.size(), 0);
    job.total = total;
    job.show_progress = show_progress;
    job.next_report_ms = platform::clock_ms() + report_every_ms;
    std::vector<platform::thread*> started;
    // Starts at 1 because the calling thread hashes too: 4 threads for 2 paths start just one.
    for (uint32_t t = 1; t < threads && t < paths.size(); ++t) {
        platform::thread* thread = platform::start_thread(hash_files, &job);
        // Not an error: the threads already running and this one share out all the files.
        if (thread == nullptr)
            break;
        started.push_back(thread);
    }
    hash_files(&job);
    for (platform::thread* thread : started) platform::join_thread(thread);
    // Goes by list order, so the file named does not depend on which thread failed first.
    for (size_t i = 0; i < paths.size(); ++i) {
        if (job.errors[i] != 0)
            fail(place::catalog::file_unreadable, "cannot read a file",
                 paths[i] + ": " + platform::error_text(job.errors[i] > 0 ? job.errors[i] : EIO));
    }
    return digests;
}
