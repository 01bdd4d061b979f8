#include "Features/Library/LibraryImportQueue.h"

#include "Features/Library/LibraryImport.h"
#include "Features/PictureLibrary/AssetImporter.h"

#include <utility>

namespace vantle {

LibraryImportQueue::LibraryImportQueue(AssetLibrary& library, QThreadPool& workers, QObject* parent)
    : QObject(parent), m_importer(new AssetImporter(library, workers, this)) {
    connect(m_importer, &AssetImporter::finished, this, [this] {
        m_busy = false;
        const QStringList refused = std::exchange(m_refused, {});
        Q_EMIT batchFinished(LibraryImport::failureLine(m_importer->notAdded(), refused));
        startNext();
    });
}

bool LibraryImportQueue::isRunning() const {
    return m_busy;
}

void LibraryImportQueue::add(const QStringList& paths, const QStringList& refused) {
    if (paths.isEmpty() && refused.isEmpty())
        return;
    m_waiting.append({paths, refused});
    if (!m_busy)
        startNext();
}

void LibraryImportQueue::startNext() {
    while (!m_busy && !m_waiting.isEmpty()) {
        const Batch batch = m_waiting.takeFirst();
        if (batch.paths.isEmpty()) {
            // Nothing to read: its line is told at once, in its turn.
            Q_EMIT batchFinished(LibraryImport::failureLine({}, batch.refused));
            continue;
        }
        m_refused = batch.refused;
        m_busy = m_importer->start(batch.paths);
    }
}

} // namespace vantle
