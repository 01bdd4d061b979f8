#include "Features/CreativeAtelier/Assets/AssetImporter.h"

#include "Features/CreativeAtelier/Assets/AssetPickerActions.h"
#include "Persistence/AssetLibrary.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace vantle {

AssetImporter::AssetImporter(AssetLibrary& library, QThreadPool& workers, QObject* parent)
    : QObject(parent), m_library(&library), m_workers(workers), m_read(&AssetImportFile::read) {}

bool AssetImporter::start(const QStringList& paths) {
    if (m_running || paths.isEmpty())
        return false;
    m_running = true;
    m_pending = paths;
    m_notAdded = {};
    readNext();
    return true;
}

void AssetImporter::readNext() {
    if (m_pending.isEmpty()) {
        m_running = false;
        Q_EMIT finished(AssetPickerActions::importMessage(m_notAdded));
        return;
    }
    // One file at a time: a choice of many large pictures never sits in memory all at once.
    const QString path = m_pending.takeFirst();
    // The watcher is the importer's child: an importer deleted mid-work takes it along, and the
    // file read is then dropped with the future.
    auto* watcher = new QFutureWatcher<AssetImportFile>(this);
    connect(watcher, &QFutureWatcher<AssetImportFile>::finished, this, [this, watcher] {
        watcher->deleteLater();
        add(watcher->future().result());
        readNext();
    });
    watcher->setFuture(QtConcurrent::run(&m_workers, [read = m_read, path] {
        // Nothing may escape a worker: an exception there would end the application.
        try {
            return read(path);
        } catch (const std::exception&) {
            AssetImportFile failed;
            failed.fileName = QFileInfo(path).fileName();
            return failed;
        }
    }));
}

void AssetImporter::add(const AssetImportFile& file) {
    // With the library gone nothing was imported, and the message says so.
    if (!m_library) {
        m_notAdded.unsavedFileNames.append(file.fileName);
        return;
    }
    m_notAdded.include(m_library->add({file}));
}

} // namespace vantle
