#include "Platform/TaskCrew.h"

#include <algorithm>

namespace vantle {

namespace {

// A batch is handed out once it holds this many bytes' worth of work or this many pieces.
constexpr uint64_t kBatchBytes = uint64_t(1) << 20;
constexpr size_t kBatchPieces = 8;

} // namespace

// Two batches a thread wait their turn: enough that no thread runs dry, and few enough that the
// open files of what waits stay a small number.
TaskCrew::TaskCrew(unsigned threads) : m_queueLimit(size_t(threads) * 2) {
    m_threads.reserve(threads);
    for (unsigned i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { work(); });
}

TaskCrew::~TaskCrew() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_halted = true;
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

void TaskCrew::add(Task task, uint64_t bytes) {
    if (m_threads.empty()) {
        task();
        return;
    }
    if (m_halted) {
        m_gathered.clear();
        const std::lock_guard lock(m_mutex);
        throwFailure();
    }
    m_gathered.push_back(std::move(task));
    m_gatheredBytes += bytes;
    if (m_gatheredBytes >= kBatchBytes || m_gathered.size() >= kBatchPieces)
        handOut();
}

void TaskCrew::handOut() {
    if (m_gathered.empty())
        return;
    {
        std::unique_lock lock(m_mutex);
        m_roomFree.wait(lock, [this] { return m_failure || m_queue.size() < m_queueLimit; });
        if (m_failure) {
            m_gathered.clear();
            m_gatheredBytes = 0;
            throwFailure();
        }
        m_queue.push_back(std::move(m_gathered));
    }
    m_gathered.clear();
    m_gatheredBytes = 0;
    m_taskReady.notify_one();
}

void TaskCrew::finish() {
    handOut();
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
        std::vector<Task> batch = std::move(m_queue.front());
        m_queue.pop_front();
        ++m_running;
        lock.unlock();
        m_roomFree.notify_one();
        std::exception_ptr failure;
        for (Task& task : batch) {
            try {
                task();
            } catch (...) {
                failure = std::current_exception();
            }
            task = nullptr; // what the piece held goes before the caller hears it is done
            if (failure || m_halted)
                break;
        }
        batch.clear(); // pieces the failure stopped go too
        lock.lock();
        --m_running;
        if (failure && !m_failure) {
            m_failure = failure;
            m_halted = true;
            m_queue.clear();
            m_roomFree.notify_all();
        }
        if (m_queue.empty() && m_running == 0)
            m_allDone.notify_all();
    }
}

} // namespace vantle
