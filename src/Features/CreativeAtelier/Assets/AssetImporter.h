#pragma once

#include "Persistence/AssetImportFile.h"
#include "Persistence/AssetLibrary.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QThreadPool>
#include <functional>

namespace vantle {

// Imports pictures into the picture library without stalling the window: the chosen files are
// read and decoded on a worker thread one at a time (a large photo, a slow network mount or a
// FIFO would otherwise freeze it), each copied into the library back on the main thread, and at
// the end the message naming the files that could not be imported is handed out. One import at a
// time: a request while one runs is refused, so two imports never interleave their records. When
// the importer is gone, nothing more is added; when the library is, every file left counts as not
// imported.
class AssetImporter : public QObject {
    Q_OBJECT

public:
    // Reads one chosen file; runs on a worker thread. Replaced in tests.
    using Reader = std::function<AssetImportFile(const QString& path)>;

    // The files are read on `workers`.
    explicit AssetImporter(AssetLibrary& library, QThreadPool& workers = *QThreadPool::globalInstance(),
                           QObject* parent = nullptr);

    void setReader(Reader reader) { m_read = std::move(reader); }

    // Starts importing the files. False, and nothing starts, while an import runs or when there
    // are no files.
    bool start(const QStringList& paths);
    bool isRunning() const { return m_running; }

Q_SIGNALS:
    // An import ended. `message` names the files that could not be imported; empty when all were.
    void finished(const QString& message);

private:
    void readNext();
    void add(const AssetImportFile& file);

    QPointer<AssetLibrary> m_library;
    QThreadPool& m_workers;
    Reader m_read;
    bool m_running = false;
    QStringList m_pending;
    AssetLibrary::Added m_notAdded;
};

} // namespace vantle
