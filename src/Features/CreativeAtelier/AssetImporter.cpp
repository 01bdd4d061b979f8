#include "Features/CreativeAtelier/AssetImporter.h"

#include "Features/CreativeAtelier/AssetPickerActions.h"
#include "Persistence/AssetLibrary.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace vantle {

AssetImporter::AssetImporter(AssetLibrary& library, QObject* parent)
    : QObject(parent), m_library(&library), m_read(&AssetImportFile::read) {}

bool AssetImporter::start(const QStringList& paths) {
    if (m_running || paths.isEmpty())
        return false;
    m_running = true;
    // The watcher is the importer's child: an importer deleted mid-work takes it along, and the
    // files read are then dropped with the future.
    auto* watcher = new QFutureWatcher<QList<AssetImportFile>>(this);
    connect(watcher, &QFutureWatcher<QList<AssetImportFile>>::finished, this, [this, watcher] {
        watcher->deleteLater();
        add(watcher->future().result());
    });
    watcher->setFuture(QtConcurrent::run([read = m_read, paths] {
        QList<AssetImportFile> files;
        for (const QString& path : paths)
            files.append(read(path));
        return files;
    }));
    return true;
}

void AssetImporter::add(const QList<AssetImportFile>& files) {
    m_running = false;
    const QStringList failed = m_library ? m_library->add(files) : QStringList();
    Q_EMIT finished(AssetPickerActions::importMessage(failed));
}

} // namespace vantle
