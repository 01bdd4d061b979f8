#include "Features/PictureLibrary/AssetImporter.h"

#include "Features/PictureLibrary/AssetPickerActions.h"
#include "Persistence/AssetLibrary.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <mutex>
#include <optional>

namespace vantle {

// Between a worker and an importer that may be deleted while the worker copies: a copy made for
// an importer that is gone would lie in the library's folder, named by no record.
struct AssetImporter::Handover {
    std::mutex mutex;
    bool abandoned = false;
    std::optional<AssetCopy> inFlight; // made, not yet taken by the importer
};

AssetImporter::AssetImporter(AssetLibrary& library, QThreadPool& workers, QObject* parent)
    : QObject(parent), m_library(&library), m_folder(library.folder()), m_workers(workers),
      m_read(&AssetImportFile::read), m_copy(&AssetCopy::write), m_handover(std::make_shared<Handover>()) {}

AssetImporter::~AssetImporter() {
    const std::lock_guard lock(m_handover->mutex);
    m_handover->abandoned = true;
    if (m_handover->inFlight)
        m_handover->inFlight->discard(m_folder);
}

bool AssetImporter::start(const QStringList& paths) {
    if (m_running || paths.isEmpty())
        return false;
    m_running = true;
    m_pending = paths;
    m_notAdded = {};
    importNext();
    return true;
}

void AssetImporter::importNext() {
    if (m_pending.isEmpty()) {
        m_running = false;
        Q_EMIT finished(AssetPickerActions::importMessage(m_notAdded));
        return;
    }
    // One file at a time: a choice of many large pictures never sits in memory all at once.
    const QString path = m_pending.takeFirst();
    // The watcher is the importer's child: an importer deleted mid-work takes it along, and the
    // copy is then taken back through the handover.
    auto* watcher = new QFutureWatcher<AssetCopy>(this);
    connect(watcher, &QFutureWatcher<AssetCopy>::finished, this, [this, watcher] {
        watcher->deleteLater();
        {
            const std::lock_guard lock(m_handover->mutex);
            m_handover->inFlight.reset();
        }
        record(watcher->future().result());
        importNext();
    });
    watcher->setFuture(QtConcurrent::run(
        &m_workers, [read = m_read, copy = m_copy, handover = m_handover, folder = m_folder, path] {
            AssetCopy failed;
            failed.sourceFileName = QFileInfo(path).fileName();
            // Nothing may escape a worker: an exception there would end the application.
            try {
                const AssetImportFile file = read(path);
                if (const std::lock_guard lock(handover->mutex); handover->abandoned)
                    return failed;
                AssetCopy made = copy(folder, file);
                const std::lock_guard lock(handover->mutex);
                if (handover->abandoned)
                    made.discard(folder);
                else
                    handover->inFlight = made;
                return made;
            } catch (const std::exception&) {
                return failed;
            }
        }));
}

void AssetImporter::record(const AssetCopy& copy) {
    // With the library gone nothing was imported, and the message says so.
    if (!m_library) {
        copy.discard(m_folder);
        m_notAdded.unsavedFileNames.append(copy.sourceFileName);
        return;
    }
    m_notAdded.include(m_library->record({copy}));
}

} // namespace vantle
