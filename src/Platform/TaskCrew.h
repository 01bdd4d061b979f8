#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vantle {

// A few threads that run small independent pieces of work (copying one file, say) while the
// caller goes on handing out more. Writing many files from one thread leaves the machine's other
// cores idle while the kernel fills each file's cache; a handful of writers at once gets most of
// that back.
//
// Handing out waits while many pieces are queued, so the caller's open files and buffers stay
// bounded. The first failure stops the crew: queued pieces are dropped, `add` throws it at once
// and `finish` throws it once the running pieces are done. With no threads every piece runs in
// `add`, as plain serial code.
//
// Small pieces are handed out several at a time: waking a thread for each one cost more than
// the piece itself when most files are small.
class TaskCrew {
public:
    using Task = std::function<void()>;

    explicit TaskCrew(unsigned threads);
    // Waits for the running pieces and drops the queued ones: leaving by an exception never
    // leaves a thread at work on what the caller is about to clean up.
    ~TaskCrew();
    TaskCrew(const TaskCrew&) = delete;
    TaskCrew& operator=(const TaskCrew&) = delete;

    // `bytes` is how much the piece moves, 0 when unknown: what falls short of a batch's worth
    // waits for a few more pieces to go with it.
    void add(Task task, uint64_t bytes = 0);
    // Waits for every piece handed out; throws the first failure.
    void finish();

    // How many writers pay off for files on a local disk: beyond four, the kernel's own locks
    // take back what another thread adds.
    static unsigned threadsForFiles();

private:
    void handOut(); // the gathered pieces, as one
    void work();
    void throwFailure(); // with m_mutex held

    std::vector<Task> m_gathered; // the caller's own, until handed out
    uint64_t m_gatheredBytes = 0;

    std::mutex m_mutex;
    std::condition_variable m_taskReady, m_roomFree, m_allDone;
    std::deque<std::vector<Task>> m_queue;
    size_t m_running = 0;
    size_t m_queueLimit = 0;
    std::exception_ptr m_failure;
    bool m_stopping = false;
    std::atomic<bool> m_halted = false; // a failure or the end: what is left of a batch is dropped
    std::vector<std::thread> m_threads;
};

} // namespace vantle
