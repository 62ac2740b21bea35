// The folder lock on Windows: LockFileEx on ".discdeal\lock", whose handle stays open until the
// process ends. The batch files cannot hold a lock, so each program takes it for itself.
#include <windows.h>

#include <cerrno>

#include "folder_lock.h"

namespace platform {

lock_result lock_current_folder() {
    if (!CreateDirectoryA(".discdeal", nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return {lock_outcome::failed, EACCES};
    HANDLE file = CreateFileA(".discdeal\\lock", GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {lock_outcome::failed, EACCES};
    OVERLAPPED at = {};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        DWORD error = GetLastError();
        CloseHandle(file);
        if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING)
            return {lock_outcome::busy, 0};
        return {lock_outcome::failed, EACCES};
    }
    return {lock_outcome::held, 0};  // the handle stays open until the process ends
}

}  // namespace platform
