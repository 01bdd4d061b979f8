#include "Features/Shell/FinderPreview/PreviewCleanup.h"

#include "Features/Exporting/AbandonedWorkFolders.h"
#include "Features/Exporting/PreviewFolder.h"
#include "Features/Exporting/RunningBuilds.h"
#include "Features/Shell/FinderPreview/FinderPreviewMounts.h"

#include <QCoreApplication>

namespace vantle {

PreviewCleanup::PreviewCleanup(QObject* parent) : QObject(parent) {
    m_sweep = std::thread([stop = m_stop] {
        PreviewFolder::removeAbandonedRuns(stop);
        AbandonedWorkFolders::remove(stop);
    });
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &PreviewCleanup::finish);
}

PreviewCleanup::~PreviewCleanup() {
    stopSweep();
}

void PreviewCleanup::stopSweep() {
    m_stop.cancel();
    if (m_sweep.joinable())
        m_sweep.join();
}

void PreviewCleanup::finish() {
    stopSweep();
    // Both also follow the quit by themselves; asked here, they are done before the folder goes:
    // a preview build still writes into it, and its volume's window still reads the volume.
    RunningBuilds::shared().cancelAllAndWait(RunningBuilds::kQuitWait);
    FinderPreviewMounts::shared().detachAll();
    PreviewFolder::removeThisRun();
}

} // namespace vantle
