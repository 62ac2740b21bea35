// One chain at a time per folder. Every program and chain script that reads or writes the
// chain's files in a folder holds an exclusive lock on its ".discdeal/lock" while it runs (flock
// on POSIX, LockFileEx on Windows), so the system releases it when the holder ends, however it
// ends. A chain script holds the lock on a descriptor it passes to the programs it starts and
// names in DISCDEAL_LOCK_FD; a program takes that descriptor over only when it is open on this
// very lock file and holds its lock (or can take it), so a stale or forged value gains nothing.
#pragma once

namespace platform {

constexpr const char* state_folder = ".discdeal";  // the chain's own state; never listed
constexpr const char* lock_variable = "DISCDEAL_LOCK_FD";

enum class lock_outcome {
    held,    // the lock is this process's until it ends
    busy,    // another chain holds it
    failed,  // the lock file could not be made or locked (error says why)
};

struct lock_result {
    lock_outcome outcome;
    int error;  // the system's error number when failed, else 0
};

// Takes the lock of the current folder for the rest of the process, making ".discdeal" and its
// lock file when they are missing. Never waits.
lock_result lock_current_folder();

}  // namespace platform

#include <cstdint>

namespace platform {

// lock_current_folder for a program that reports errors as ko_error: raises the folder-busy
// text at `source`, `busy_line` while another chain holds the lock, or the lock-failed text at
// `failed_line` when it cannot be taken.
void lock_folder_or_raise(const char* source, uint32_t busy_line, uint32_t failed_line);

}  // namespace platform
