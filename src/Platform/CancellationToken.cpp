/*
 * Implements cancellation as one shared state behind a mutex, owned jointly by token copies and
 * live subscriptions. cancel() sets the flag, runs the registered actions and wakes sleepers, all
 * under that lock. Because registering and releasing take the same lock, an action cannot be
 * missed or run after its subscription is gone.
 */
#include "Platform/CancellationToken.h"

#include "Platform/CancellationError.h"

#include <condition_variable>
#include <ctime>
#include <mutex>
#include <utility>
#include <vector>

namespace vantle {

struct CancellationState {
    std::mutex mutex;
    std::condition_variable changed;
    bool cancelled = false;
    // Starts at 1, since 0 is the id of an empty subscription.
    std::uint64_t nextID = 1;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> actions;
};

namespace {

std::chrono::nanoseconds bootTime() {
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

} // namespace

CancellationToken::CancellationToken() : m_state(std::make_shared<CancellationState>()) {}

void CancellationToken::cancel() const {
    std::lock_guard lock(m_state->mutex);
    if (m_state->cancelled)
        return;
    // Set once and not reset; the early return above then keeps the actions from running a second
    // time.
    m_state->cancelled = true;
    for (const auto& entry : m_state->actions)
        entry.second();
    m_state->actions.clear();
    m_state->changed.notify_all();
}

bool CancellationToken::isCancelled() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->cancelled;
}

void CancellationToken::throwIfCancelled() const {
    if (isCancelled())
        throw CancellationError();
}

bool CancellationToken::sleepFor(std::chrono::milliseconds duration) const {
    // Taken before locking, so time spent waiting for the mutex counts towards the pause.
    const auto deadline = bootTime() + duration;
    std::unique_lock lock(m_state->mutex);
    // The flag is tested before the time, so a cancelled token returns false even for a zero
    // duration. Looping also absorbs spurious wakeups.
    while (!m_state->cancelled) {
        const auto left = deadline - bootTime();
        if (left <= std::chrono::nanoseconds::zero())
            return true;
        // The condition variable waits on the monotonic clock, which stops during suspend;
        // waking at least every 100 ms lets the boot clock decide when the pause is over.
        m_state->changed.wait_for(lock,
                                  std::min<std::chrono::nanoseconds>(left, std::chrono::milliseconds(100)));
    }
    return false;
}

CancellationToken::Subscription CancellationToken::onCancel(std::function<void()> action) const {
    std::lock_guard lock(m_state->mutex);
    Subscription subscription;
    // Runs the action on the calling thread and returns an empty subscription, as there is nothing
    // to unregister.
    if (m_state->cancelled) {
        action();
        return subscription;
    }
    subscription.m_state = m_state;
    subscription.m_id = m_state->nextID++;
    m_state->actions.emplace_back(subscription.m_id, std::move(action));
    return subscription;
}

CancellationToken::Subscription::Subscription(Subscription&& other) noexcept
    : m_state(std::move(other.m_state)), m_id(std::exchange(other.m_id, 0)) {}

CancellationToken::Subscription& CancellationToken::Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        // Drops the action held so far before taking over the other one.
        release();
        m_state = std::move(other.m_state);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

CancellationToken::Subscription::~Subscription() {
    release();
}

void CancellationToken::Subscription::release() {
    // Keep the state alive past the unlock: this may be its last owner.
    const std::shared_ptr<CancellationState> state = std::move(m_state);
    if (!state)
        return;
    // Waits for a cancel() in progress on another thread, so once this returns the action is
    // neither running nor able to start. After a cancel the list is empty and nothing is erased.
    std::lock_guard lock(state->mutex);
    std::erase_if(state->actions, [id = m_id](const auto& entry) { return entry.first == id; });
}

} // namespace vantle
