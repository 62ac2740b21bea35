/*
 * Turns a busy or failed lock into a ko_error carrying the caller's source and line; a held lock
 * simply returns.
 */
#include "folder_lock.h"

#include "ko_error.h"
#include "texts.h"

namespace platform {

void lock_folder_or_raise(const char* source, uint32_t busy_line, uint32_t failed_line) {
    lock_result lock = lock_current_folder();
    if (lock.outcome == lock_outcome::busy)
        throw ko_error(texts::folder_busy.sjis, source, busy_line);
    if (lock.outcome == lock_outcome::failed)
        throw ko_error(texts::folder_lock_failed.sjis, source, failed_line);
}

}  // namespace platform
