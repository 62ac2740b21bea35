#include "hashing.h"

#include <atomic>

#include "failure.h"
#include "platform.h"
#include "sha256.h"

namespace {

struct hashing_job {
    const std::vector<std::string>* paths;
    std::vector<file_digest>* digests;
    std::vector<int> errors;
    std::atomic<size_t> next{0};
};

void hash_files(void* argument) {
    hashing_job& job = *static_cast<hashing_job*>(argument);
    for (size_t i; (i = job.next.fetch_add(1)) < job.paths->size();) {
        file_digest& d = (*job.digests)[i];
        int error = 0;
        if (!sha256_of_file((*job.paths)[i], d.hex, d.length, error))
            job.errors[i] = error != 0 ? error : -1;
    }
}

}  // namespace

std::vector<file_digest> digests_of(const std::vector<std::string>& paths, uint32_t threads) {
    std::vector<file_digest> digests(paths.size());
    hashing_job job;
    job.paths = &paths;
    job.digests = &digests;
    job.errors.assign(paths.size(), 0);
    std::vector<platform::thread*> started;
    for (uint32_t t = 1; t < threads && t < paths.size(); ++t) {
        platform::thread* thread = platform::start_thread(hash_files, &job);
        if (thread == nullptr)
            break;
        started.push_back(thread);
    }
    hash_files(&job);
    for (platform::thread* thread : started) platform::join_thread(thread);
    for (size_t i = 0; i < paths.size(); ++i) {
        if (job.errors[i] != 0)
            fail(place::catalog::file_unreadable, "cannot read a file",
                 paths[i] + ": " + platform::error_text(job.errors[i] > 0 ? job.errors[i] : 5));
    }
    return digests;
}
