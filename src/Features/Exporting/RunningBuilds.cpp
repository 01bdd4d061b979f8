#include "Features/Exporting/RunningBuilds.h"

#include <QCoreApplication>

namespace vantle {

RunningBuilds& RunningBuilds::shared() {
    static RunningBuilds* builds = [] {
        auto* made = new RunningBuilds;
        if (QCoreApplication* application = QCoreApplication::instance())
            QObject::connect(application, &QCoreApplication::aboutToQuit, application,
                             [made] { made->cancelAllAndWait(kQuitWait); });
        return made;
    }();
    return *builds;
}

std::uint64_t RunningBuilds::begin(const CancellationToken& cancellation) {
    const std::lock_guard lock(m_mutex);
    const std::uint64_t build = m_next++;
    m_builds.emplace(build, cancellation);
    return build;
}

void RunningBuilds::end(std::uint64_t build) {
    {
        const std::lock_guard lock(m_mutex);
        m_builds.erase(build);
    }
    m_ended.notify_all();
}

std::size_t RunningBuilds::count() const {
    const std::lock_guard lock(m_mutex);
    return m_builds.size();
}

bool RunningBuilds::cancelAllAndWait(std::chrono::milliseconds bound) {
    std::unique_lock lock(m_mutex);
    for (const auto& [build, cancellation] : m_builds)
        cancellation.cancel();
    return m_ended.wait_for(lock, bound, [this] { return m_builds.empty(); });
}

} // namespace vantle
