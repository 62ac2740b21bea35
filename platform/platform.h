// The services the programs take from the operating system, one small interface each. One
// implementation file per platform (platform_posix.cpp, platform_win32.cpp), picked by the build.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Prepares the standard streams: byte mode, so that a line feed stays one byte. Chooses the
// language of the console's texts: from the locale (texts::language_of_locale), or on Windows
// from the user's interface language.
void init_console();

// True when the console shows UTF-8, so that the system's Shift-JIS texts are shown converted.
// Always false on Windows, whose console takes the Shift-JIS bytes as they are.
bool console_is_utf8();

// A modal error report: the message box on Windows; elsewhere the caption and the text on
// standard error, waiting for Enter only when standard input and standard error are terminals.
void show_error_box(const char* caption, const char* text);

// True when the given standard stream (0, 1 or 2) is a terminal.
bool is_terminal(int fd);

// Milliseconds of wall-clock time since the process started (a steady clock).
int32_t clock_ms();

// Directory reader: open a folder, read entry names (".", ".." included) until the end, close.
struct directory;
directory* open_directory(const char* path);  // null when it cannot be opened; caller closes
bool read_directory(directory* dir, std::string& name);  // false at the end or on failure
void close_directory(directory* dir);

// What an entry is, without following a final symbolic link.
enum class entry_kind { missing, file, folder, link, other };
struct entry_info {
    entry_kind kind;
    int64_t size;         // bytes of a file or of a link itself; 0 otherwise
    int error;            // the system's error number when the entry could not be examined, else 0
    bool device = false;  // a block or character device (kind `other`)
    // The file's identity and its number of names, where the system gives them (else 0): two
    // names of one file share its data.
    uint64_t volume = 0;
    uint64_t file = 0;
    int64_t names = 0;
};
entry_info examine_entry(const char* path);

// The target of the symbolic link at `path`, as stored. False when it cannot be read (and
// always on Windows, whose links are reparse points without a POSIX target).
bool read_link(const char* path, std::string& target);

// Renames `from` to `to` and never replaces an existing `to`. 0 on success, else an error number.
int rename_no_replace(const char* from, const char* to);
// Renames `from` to `to`, replacing an existing `to` in one step. 0 on success, else an error
// number.
int replace_file(const char* from, const char* to);
// Writes the file's data at `path` through to the disk. 0 or an error number.
int flush_file(const char* path);
int remove_file(const char* path);  // removes a file (never a folder); 0 or an error number
// True when `a` and `b` are two names of one file (same device and file number), neither a
// folder: what a move that links the new name before it unlinks the old one leaves when it is
// cut between the two.
bool same_file(const char* a, const char* b);
int make_directory(const char* path);    // 0 or an error number
int remove_directory(const char* path);  // removes only an empty folder; 0 or an error number

// The text of an error number, for messages.
std::string error_text(int error);

// Processors the process can run on; at least 1.
uint32_t processor_count();

// A thread of the process, started by start_thread and waited for by join_thread.
struct thread;
// Starts run(argument) on a new thread. Null when no thread can be had; the caller then does
// the work itself. Every started thread must be joined.
thread* start_thread(void (*run)(void* argument), void* argument);
// Waits until the thread's function has returned, then releases the thread.
void join_thread(thread* t);

}  // namespace platform
