#pragma once

#include "Platform/CancellationToken.h"

#include <QObject>
#include <thread>

namespace vantle {

// The lifetime of this run's preview files (see PreviewFolder). Made once at start: it removes on
// a worker what runs that died left behind (their preview folders and their builds' work folders,
// with the volumes still attached from them), so the first window is not delayed by removing
// copies of apps. When the application quits (by the menu or by closing its last window) it stops that
// sweep, lets running builds end and the preview volumes detach, then removes this run's folder.
class PreviewCleanup : public QObject {
    Q_OBJECT

public:
    explicit PreviewCleanup(QObject* parent = nullptr);
    // Stops the sweep and waits for it; this run's folder is removed on quit, not here.
    ~PreviewCleanup() override;

    // What quitting does, in this order; also safe when the application never ran its loop.
    void finish();

private:
    void stopSweep();

    CancellationToken m_stop;
    std::thread m_sweep;
};

} // namespace vantle
