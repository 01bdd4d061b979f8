#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace vantle {

struct CancellationState;

// The cancellation of one piece of long work, shared between the thread doing it and whoever
// may stop it. Copies share one state: cancelling any copy cancels them all. A new token is
// never cancelled until someone cancels it, so work that must not be stopped (a build's
// clean-up) simply gets a fresh one.
class CancellationToken {
public:
    CancellationToken();

    // Safe from any thread, any number of times.
    void cancel() const;
    bool isCancelled() const;
    // Throws CancellationError when cancelled.
    void throwIfCancelled() const;

    // Waits for the duration and returns true, or returns false as soon as the token is
    // cancelled. The time is measured on the boot clock, which keeps counting while the
    // computer sleeps, so a pause between retries is not stretched by a sleeping laptop.
    bool sleepFor(std::chrono::milliseconds duration) const;

    // Calls `action` once when the token is cancelled (at once when it already is) until the
    // returned subscription is destroyed. The action runs under the token's lock on the
    // cancelling thread: it must be tiny (wake a poll, set a flag) and never use the token.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&&) noexcept;
        Subscription& operator=(Subscription&&) noexcept;
        ~Subscription();

    private:
        friend class CancellationToken;
        void release();
        std::shared_ptr<struct CancellationState> m_state;
        std::uint64_t m_id = 0;
    };
    [[nodiscard]] Subscription onCancel(std::function<void()> action) const;

private:
    std::shared_ptr<CancellationState> m_state;
};

} // namespace vantle
