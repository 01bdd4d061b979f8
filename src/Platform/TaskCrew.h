#pragma once

#include <condition_variable>
#include <cstddef>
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
class TaskCrew {
public:
    using Task = std::function<void()>;

    explicit TaskCrew(unsigned threads);
    // Waits for the running pieces and drops the queued ones: leaving by an exception never
    // leaves a thread at work on what the caller is about to clean up.
    ~TaskCrew();
    TaskCrew(const TaskCrew&) = delete;
    TaskCrew& operator=(const TaskCrew&) = delete;

    void add(Task task);
    // Waits for every piece handed out; throws the first failure.
    void finish();

    // How many writers pay off for files on a local disk: beyond four, the kernel's own locks
    // take back what another thread adds.
    static unsigned threadsForFiles();

private:
    void work();
    void throwFailure(); // with m_mutex held

    std::mutex m_mutex;
    std::condition_variable m_taskReady, m_roomFree, m_allDone;
    std::deque<Task> m_queue;
    size_t m_running = 0;
    size_t m_queueLimit = 0;
    std::exception_ptr m_failure;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace vantle
