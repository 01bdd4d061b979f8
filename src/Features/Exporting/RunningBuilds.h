#pragma once

#include "Platform/CancellationToken.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>

namespace vantle {

// The builds of this process that have not ended yet, so that quitting can stop them and wait for
// their clean-up: a build ejects its images and removes its work folder before it ends, and a
// process that exits first would leave both behind. Safe from any thread.
class RunningBuilds {
public:
    // How long quitting waits for the builds' clean-up: long enough for the engine's forced
    // ejects and the removal of a work folder, short enough that a hung tool cannot hold the exit.
    static constexpr std::chrono::seconds kQuitWait{20};

    RunningBuilds() = default;
    RunningBuilds(const RunningBuilds&) = delete;
    RunningBuilds& operator=(const RunningBuilds&) = delete;

    // The process's list. The first call (on the GUI thread) arranges that the application's
    // quit cancels every running build and waits up to kQuitWait for them to end.
    static RunningBuilds& shared();

    // Records a starting build stopped through `cancellation`; the number identifies it.
    std::uint64_t begin(const CancellationToken& cancellation);
    // The build has ended, its clean-up included.
    void end(std::uint64_t build);
    std::size_t count() const;

    // Cancels every running build and waits until all have ended or `bound` has passed. True when
    // none is left running.
    bool cancelAllAndWait(std::chrono::milliseconds bound);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_ended;
    std::map<std::uint64_t, CancellationToken> m_builds;
    std::uint64_t m_next = 1;
};

} // namespace vantle
