#include "Platform/TaskCrew.h"

#include <algorithm>

namespace vantle {

TaskCrew::TaskCrew(unsigned threads) : m_queueLimit(size_t(threads) * 4) {
    m_threads.reserve(threads);
    for (unsigned i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { work(); });
}

TaskCrew::~TaskCrew() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_queue.clear();
    }
    m_taskReady.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

unsigned TaskCrew::threadsForFiles() {
    return std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
}

void TaskCrew::throwFailure() {
    if (m_failure)
        std::rethrow_exception(m_failure);
}

void TaskCrew::add(Task task) {
    if (m_threads.empty()) {
        task();
        return;
    }
    {
        std::unique_lock lock(m_mutex);
        m_roomFree.wait(lock, [this] { return m_failure || m_queue.size() < m_queueLimit; });
        throwFailure();
        m_queue.push_back(std::move(task));
    }
    m_taskReady.notify_one();
}

void TaskCrew::finish() {
    std::unique_lock lock(m_mutex);
    m_allDone.wait(lock, [this] { return m_queue.empty() && m_running == 0; });
    throwFailure();
}

void TaskCrew::work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_taskReady.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty())
            return;
        Task task = std::move(m_queue.front());
        m_queue.pop_front();
        ++m_running;
        lock.unlock();
        m_roomFree.notify_one();
        std::exception_ptr failure;
        try {
            task();
        } catch (...) {
            failure = std::current_exception();
        }
        task = nullptr; // what the piece held goes before the caller hears it is done
        lock.lock();
        --m_running;
        if (failure && !m_failure) {
            m_failure = failure;
            m_queue.clear();
            m_roomFree.notify_all();
        }
        if (m_queue.empty() && m_running == 0)
            m_allDone.notify_all();
    }
}

} // namespace vantle
