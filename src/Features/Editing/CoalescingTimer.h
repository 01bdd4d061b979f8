#pragma once

#include <chrono>
#include <functional>

namespace vantle {

// The clock that closes an editor's typing group a moment after the last keystroke, and lets a
// window's status message go a few seconds after it was shown. Its user owns it, so a timer never
// outlives the object it would call back. Tests put a hand-driven one in its place instead of
// waiting for the real delay.
class CoalescingTimer {
public:
    virtual ~CoalescingTimer() = default;

    // Calls `expired` once, `delay` from now. Starting again replaces the pending call.
    virtual void start(std::chrono::milliseconds delay, std::function<void()> expired) = 0;
    // Drops the pending call, if any.
    virtual void cancel() = 0;
};

} // namespace vantle
