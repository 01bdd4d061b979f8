#include "Features/Editing/QtCoalescingTimer.h"

namespace vantle {

QtCoalescingTimer::QtCoalescingTimer() {
    m_timer.setSingleShot(true);
    // A coarse timer may fire up to 5 % late; the typing group's delay is meant exactly.
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        // The call may start the timer again, which replaces m_expired: call a copy.
        const std::function<void()> expired = std::exchange(m_expired, nullptr);
        if (expired)
            expired();
    });
}

void QtCoalescingTimer::start(std::chrono::milliseconds delay, std::function<void()> expired) {
    m_expired = std::move(expired);
    m_timer.start(delay);
}

void QtCoalescingTimer::cancel() {
    m_timer.stop();
    m_expired = nullptr;
}

} // namespace vantle
