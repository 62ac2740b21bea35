#include "parallel_tasks.h"

#include <atomic>

#include "ko_array.h"
#include "ko_error.h"
#include "platform.h"

namespace {

struct task_queue {
    uint32_t tasks;
    void (*work)(void*, uint32_t);
    void* context;
    std::atomic<uint32_t> next{0};
    std::atomic<bool> failed{false};
    // Written only by the thread that ran the task; read after every thread has been joined.
    ko_value_array<uint8_t> raised;
    ko_value_array<ko_error> errors;
};

// A thread cannot hand an error up its own stack: the error of a task is kept in the task's
// slot, and the caller raises it once every thread has stopped.
void drain(void* q) {
    task_queue& queue = *static_cast<task_queue*>(q);
    while (!queue.failed.load(std::memory_order_relaxed)) {
        uint32_t task = queue.next.fetch_add(1, std::memory_order_relaxed);
        if (task >= queue.tasks)
            return;
        try {
            queue.work(queue.context, task);
        } catch (const ko_error& error) {
            queue.errors[task] = error;
            queue.raised[task] = 1;
            queue.failed.store(true, std::memory_order_relaxed);
        }
    }
}

}  // namespace

void run_parallel_tasks(uint32_t tasks, uint32_t threads,
                        void (*work)(void* context, uint32_t task), void* context) {
    if (threads <= 1 || tasks <= 1) {
        for (uint32_t task = 0; task < tasks; ++task) work(context, task);
        return;
    }
    task_queue queue;
    queue.tasks = tasks;
    queue.work = work;
    queue.context = context;
    for (uint32_t task = 0; task < tasks; ++task) {
        queue.raised.append(0);
        queue.errors.append(ko_error(0, nullptr, 0));
    }
    const uint32_t helpers = (threads < tasks ? threads : tasks) - 1;
    ko_value_array<platform::thread*> started;
    for (uint32_t k = 0; k < helpers; ++k) {
        platform::thread* t = platform::start_thread(drain, &queue);
        if (t == nullptr)
            break;  // fewer threads: the tasks are the same
        started.append(t);
    }
    drain(&queue);
    for (uint32_t k = 0; k < started.count(); ++k) platform::join_thread(started[k]);
    for (uint32_t task = 0; task < tasks; ++task) {
        if (queue.raised[task] != 0)
            throw queue.errors[task];
    }
}
