#pragma once

#include "DMGEngine/BuildEvent.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace vantle {

// The channel through which a build reports to its caller. The caller creates it, hands it to
// DMGBuilder::build on the build's thread and drains it with next() on another thread (or after
// the build, from the same one). Sending never blocks and never drops an event, so the build never
// waits for the GUI; events come out in the order they were sent. The build finishes the stream
// exactly once on every way out; what is sent after that is dropped. next() returns the queued
// events first and none once the stream is finished and empty, so a consumer that loops until none
// has seen everything the build reported.
class BuildEventStream {
public:
    BuildEventStream() = default;
    BuildEventStream(const BuildEventStream&) = delete;
    BuildEventStream& operator=(const BuildEventStream&) = delete;

    // Safe from any thread, several at once.
    void send(const BuildEvent& event);
    // Ends the stream; later calls change nothing.
    void finish();
    bool isFinished() const;

    // The next event, waiting for it; none when the stream has ended and every event was taken.
    std::optional<BuildEvent> next();
    // The same, giving up after `timeout` with none while the stream is still open.
    std::optional<BuildEvent> next(std::chrono::milliseconds timeout);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<BuildEvent> m_events;
    bool m_finished = false;
};

} // namespace vantle
