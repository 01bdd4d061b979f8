#pragma once

#include "Features/Editing/CoalescingTimer.h"

#include <chrono>
#include <functional>
#include <utility>

namespace vantle::test {

// A timer the test fires by hand instead of waiting for the real delay.
class ManualTimer : public CoalescingTimer {
public:
    void start(std::chrono::milliseconds delay, std::function<void()> expired) override {
        lastDelay = delay;
        m_expired = std::move(expired);
    }
    void cancel() override { m_expired = nullptr; }
    bool isPending() const { return bool(m_expired); }
    void fire() {
        if (const std::function<void()> expired = std::exchange(m_expired, nullptr))
            expired();
    }
    std::chrono::milliseconds lastDelay{0};

private:
    std::function<void()> m_expired;
};

} // namespace vantle::test
