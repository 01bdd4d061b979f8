#pragma once

#include "Persistence/AssetCopy.h"
#include "Persistence/AssetImportFile.h"
#include "Persistence/AssetLibrary.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QThreadPool>
#include <functional>
#include <memory>

namespace vantle {

// Imports pictures into the picture library without stalling the window: the chosen files are
// read, decoded and copied into the library's folder on a worker thread one at a time (a large
// photo, a slow network mount or a FIFO would otherwise freeze it, and so would writing and
// syncing a copy of up to the size cap); back on the main thread each copy is only recorded in
// the index. At the end the message naming the files that could not be imported is handed out.
// One import at a time: a request while one runs is refused, so two imports never interleave
// their records. When the importer is gone, nothing more is added and no copy is left behind;
// when the library is, every file left counts as not imported.
class AssetImporter : public QObject {
    Q_OBJECT

public:
    // Reads one chosen file; runs on a worker thread. Replaced in tests.
    using Reader = std::function<AssetImportFile(const QString& path)>;
    // Copies what was read into the library's folder; runs on a worker thread. Replaced in tests.
    using Copier = std::function<AssetCopy(const QString& folder, const AssetImportFile& file)>;

    // The files are read and copied on `workers`.
    explicit AssetImporter(AssetLibrary& library, QThreadPool& workers = *QThreadPool::globalInstance(),
                           QObject* parent = nullptr);
    ~AssetImporter() override;

    void setReader(Reader reader) { m_read = std::move(reader); }
    void setCopier(Copier copier) { m_copy = std::move(copier); }

    // Starts importing the files. False, and nothing starts, while an import runs or when there
    // are no files.
    bool start(const QStringList& paths);
    bool isRunning() const { return m_running; }
    // What the last import could not add, in the order chosen; the library pages name the files
    // in their own words.
    const AssetLibrary::Added& notAdded() const { return m_notAdded; }

Q_SIGNALS:
    // An import ended. `message` names the files that could not be imported; empty when all were.
    void finished(const QString& message);

private:
    struct Handover;

    void importNext();
    void record(const AssetCopy& copy);

    QPointer<AssetLibrary> m_library;
    const QString m_folder;
    QThreadPool& m_workers;
    Reader m_read;
    Copier m_copy;
    std::shared_ptr<Handover> m_handover;
    bool m_running = false;
    QStringList m_pending;
    AssetLibrary::Added m_notAdded;
};

} // namespace vantle
