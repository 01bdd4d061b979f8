#pragma once

#include "Features/Editing/CoalescingTimer.h"

#include <QTimer>

namespace vantle {

// The coalescing timer of a running application: a single-shot precise timer of the main
// thread's event loop on the monotonic clock, so a change of the wall clock neither fires nor
// delays it.
class QtCoalescingTimer : public CoalescingTimer {
public:
    QtCoalescingTimer();

    void start(std::chrono::milliseconds delay, std::function<void()> expired) override;
    void cancel() override;

private:
    QTimer m_timer;
    std::function<void()> m_expired;
};

} // namespace vantle
