#include "Features/Shell/FinderPreview/FinderPreviewMounts.h"

#include "DMGEngine/DiskImageOperations.h"
#include "Platform/CanonicalPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <thread>

namespace vantle {

namespace {

QString canonicalImage(const QString& image) {
    return platform::canonicalPath(image);
}

} // namespace

FinderPreviewMounts::FinderPreviewMounts(QObject* parent) : QObject(parent) {}

FinderPreviewMounts::~FinderPreviewMounts() {
    detachAll();
}

FinderPreviewMounts& FinderPreviewMounts::shared() {
    static FinderPreviewMounts* mounts = [] {
        auto* made = new FinderPreviewMounts;
        if (QCoreApplication* application = QCoreApplication::instance())
            QObject::connect(application, &QCoreApplication::aboutToQuit, made,
                             [made] { made->detachAll(); });
        return made;
    }();
    return *mounts;
}

void FinderPreviewMounts::beginAttach() {
    const std::lock_guard lock(m_mutex);
    ++m_attaching;
}

bool FinderPreviewMounts::finishAttach(const QString& image, const QStringList& mountPoints) {
    const QString canonical = canonicalImage(image);
    bool closed = false;
    {
        const std::lock_guard lock(m_mutex);
        --m_attaching;
        closed = m_closed;
        for (const QString& mountPoint : mountPoints) {
            if (closed)
                ++m_detaching;
            else
                m_mounts.push_back({canonical, mountPoint});
        }
        // Under the lock: a waiter may destroy the registry as soon as it sees the counts at zero.
        m_idle.notify_all();
    }
    // Quitting has begun: the volume must not outlive the application.
    if (closed) {
        for (const QString& mountPoint : mountPoints)
            eject(mountPoint);
    }
    return !closed;
}

QStringList FinderPreviewMounts::mountPoints() const {
    const std::lock_guard lock(m_mutex);
    QStringList points;
    for (const Mount& mount : m_mounts)
        points.append(mount.mountPoint);
    return points;
}

bool FinderPreviewMounts::isDetaching() const {
    const std::lock_guard lock(m_mutex);
    return m_detaching > 0;
}

bool FinderPreviewMounts::take(const QString& mountPoint) {
    const std::lock_guard lock(m_mutex);
    const auto found = std::find_if(m_mounts.begin(), m_mounts.end(),
                                    [&](const Mount& mount) { return mount.mountPoint == mountPoint; });
    if (found == m_mounts.end())
        return false;
    m_mounts.erase(found);
    ++m_detaching;
    return true;
}

void FinderPreviewMounts::eject(const QString& mountPoint) {
    try {
        // A fresh token: an eject that was started must finish, also while the application quits.
        DMGBuilder::detach(mountPoint, {}, CancellationToken());
    } catch (const std::exception&) {
        // Five attempts, the last two forced, have failed; nothing more can be done here.
    }
    // The tool chose the folder when it attached the image and leaves it empty on detach.
    QDir().rmdir(mountPoint);
    Q_EMIT detached(mountPoint);
    // The last use of this object: once the count reaches zero, a waiting detachAll() may return
    // and the registry go away.
    const std::lock_guard lock(m_mutex);
    --m_detaching;
    m_idle.notify_all();
}

void FinderPreviewMounts::detach(const QString& mountPoint) {
    if (take(mountPoint))
        eject(mountPoint);
}

void FinderPreviewMounts::detachLater(const QStringList& mountPoints) {
    QStringList taken;
    for (const QString& mountPoint : mountPoints) {
        if (take(mountPoint))
            taken.append(mountPoint);
    }
    if (taken.isEmpty())
        return;
    std::thread([this, taken] {
        for (const QString& mountPoint : taken)
            eject(mountPoint);
    }).detach();
}

void FinderPreviewMounts::detachImage(const QString& image) {
    const QString wanted = canonicalImage(image);
    QStringList points;
    {
        const std::lock_guard lock(m_mutex);
        for (const Mount& mount : m_mounts) {
            if (mount.image == wanted)
                points.append(mount.mountPoint);
        }
    }
    for (const QString& mountPoint : points)
        detach(mountPoint);
}

void FinderPreviewMounts::detachAll() {
    {
        const std::lock_guard lock(m_mutex);
        m_closed = true;
    }
    for (const QString& mountPoint : mountPoints())
        detach(mountPoint);
    std::unique_lock lock(m_mutex);
    m_idle.wait_for(lock, kQuitWait, [this] { return m_attaching == 0 && m_detaching == 0; });
}

ExportSession::BuildFunction FinderPreviewMounts::releasingPreviews(ExportSession::BuildFunction build) {
    return [this, build = std::move(build)](const BuildRequest& request, BuildEventStream& events,
                                            const CancellationToken& cancellation) {
        detachImage(request.outputURL);
        return build(request, events, cancellation);
    };
}

} // namespace vantle
