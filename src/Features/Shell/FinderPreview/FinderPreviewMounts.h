#pragma once

#include "Features/Exporting/ExportSession.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace vantle {

// Every volume a Finder preview has attached and not yet detached. On this platform an attached
// image is a folder our disk-image tool filled and recorded, and nothing ejects it unless we do:
// a preview's volume is detached when its window closes, before its image is exported again, and
// when the application quits, so no attachment is left behind.
//
// Safe from any thread. `detached` is emitted on the thread that detached; receivers on the GUI
// thread get it queued.
class FinderPreviewMounts : public QObject {
    Q_OBJECT

public:
    // How long quitting waits for detaches still running.
    static constexpr std::chrono::seconds kQuitWait{20};

    explicit FinderPreviewMounts(QObject* parent = nullptr);
    // Detaches whatever is still attached.
    ~FinderPreviewMounts() override;

    // The application's registry, created on first use on the GUI thread; it detaches everything
    // when the application quits.
    static FinderPreviewMounts& shared();

    // An attach is about to start: quitting waits for it (up to kQuitWait) to finish.
    void beginAttach();
    // Records the mount points the attach begun last made, and answers true; once quitting has
    // begun, detaches them at once instead and answers false, and nothing should be shown.
    bool finishAttach(const QString& image, const QStringList& mountPoints);
    // The mount points still attached, in the order they were added.
    QStringList mountPoints() const;
    // Whether any mount point's detach is still running.
    bool isDetaching() const;

    // Detaches on a worker, so a large volume does not hold the GUI thread.
    void detachLater(const QStringList& mountPoints);
    // Detaches at once, on the calling thread; one not recorded is passed over.
    void detach(const QString& mountPoint);
    // Detaches every volume attached from that image file (however its path is spelled).
    void detachImage(const QString& image);
    // Detaches everything and waits, up to kQuitWait, for attaches and detaches still running
    // elsewhere; an attach that finishes after this began detaches its volume itself.
    void detachAll();

    // `build`, first detaching the previews of the file it is about to write: the new image is
    // moved into place over the old one, whose volume would otherwise stay attached and its
    // window open on contents that are no longer the file's.
    // The registry must outlive the builds (the shared one does).
    ExportSession::BuildFunction releasingPreviews(ExportSession::BuildFunction build);

Q_SIGNALS:
    void detached(const QString& mountPoint);

private:
    struct Mount {
        QString image; // canonical path
        QString mountPoint;
    };
    // Takes the entry out first, so two callers never detach one volume twice.
    bool take(const QString& mountPoint);
    void eject(const QString& mountPoint);

    mutable std::mutex m_mutex;
    std::condition_variable m_idle;
    std::vector<Mount> m_mounts;
    int m_attaching = 0;
    int m_detaching = 0;
    bool m_closed = false;
};

} // namespace vantle
