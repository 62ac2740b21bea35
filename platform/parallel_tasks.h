// Numbered tasks spread over a few threads. Which thread runs a task never shows in its result:
// each task writes only its own slot, so the outcome is the same on any number of threads.
#pragma once

#include <cstdint>

// Runs work(context, i) once for every i below `tasks`, on up to `threads` threads (the calling
// thread among them; 0 or 1 runs everything here), and returns when every call has ended.
// A ko_error raised by a task stops the handing out of further tasks and is raised again here,
// after every thread has stopped; of several, the one of the lowest task.
void run_parallel_tasks(uint32_t tasks, uint32_t threads,
                        void (*work)(void* context, uint32_t task), void* context);
