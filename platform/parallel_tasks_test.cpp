/*
 * Runs a counting task through run_parallel_tasks, with and without failures, and compares the
 * results across thread counts.
 */
#include "parallel_tasks.h"

#include <gtest/gtest.h>

#include <vector>

#include "ko_error.h"

namespace {

struct task_log {
    std::vector<int> runs;
    // Above every task number used here, so by default no task fails.
    uint32_t failing = 0xFFFFFFFF;
};

void count_run(void* context, uint32_t task) {
    task_log& log = *static_cast<task_log*>(context);
    if (task >= log.failing)
        throw ko_error(1, "test", task);
    // Needs no lock, since each task touches only its own element.
    ++log.runs[task];
}

TEST(run_parallel_tasks, RunsEveryTaskOnceOnAnyNumberOfThreads) {
    for (uint32_t threads : {0u, 1u, 2u, 8u}) {
        for (uint32_t tasks : {0u, 1u, 5u, 300u}) {
            task_log log;
            log.runs.assign(tasks, 0);
            run_parallel_tasks(tasks, threads, count_run, &log);
            // A skipped task would show as 0, a repeated one as 2.
            EXPECT_EQ(log.runs, std::vector<int>(tasks, 1)) << threads << " threads";
        }
    }
}

// A task's error reaches the caller once every thread has stopped, as the error of the
// lowest failing task.
TEST(run_parallel_tasks, RaisesTheErrorOfTheLowestFailingTask) {
    for (uint32_t threads : {1u, 4u}) {
        task_log log;
        log.runs.assign(50, 0);
        // Tasks 7 and up throw. Numbers are handed out in rising order, so 7 has been taken before
        // any other failure can stop the queue.
        log.failing = 7;
        try {
            run_parallel_tasks(50, threads, count_run, &log);
            ADD_FAILURE() << "no error";
        } catch (const ko_error& error) {
            EXPECT_EQ(error.source_line, 7u) << threads << " threads";
        }
    }
}

}  // namespace
