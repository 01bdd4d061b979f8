#include "DMGEngine/BuildEventStream.h"

namespace vantle {

void BuildEventStream::send(const BuildEvent& event) {
    {
        const std::lock_guard lock(m_mutex);
        if (m_finished)
            return;
        m_events.push_back(event);
    }
    m_changed.notify_all();
}

void BuildEventStream::finish() {
    {
        const std::lock_guard lock(m_mutex);
        m_finished = true;
    }
    m_changed.notify_all();
}

bool BuildEventStream::isFinished() const {
    const std::lock_guard lock(m_mutex);
    return m_finished;
}

std::optional<BuildEvent> BuildEventStream::next() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_events.empty() || m_finished; });
    if (m_events.empty())
        return std::nullopt;
    BuildEvent event = std::move(m_events.front());
    m_events.pop_front();
    return event;
}

std::optional<BuildEvent> BuildEventStream::next(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    if (!m_changed.wait_for(lock, timeout, [this] { return !m_events.empty() || m_finished; }))
        return std::nullopt;
    if (m_events.empty())
        return std::nullopt;
    BuildEvent event = std::move(m_events.front());
    m_events.pop_front();
    return event;
}

} // namespace vantle
