#pragma once

#include "Persistence/AssetImportFile.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

namespace vantle {

class AssetLibrary;

// Imports pictures into the picture library without stalling the window: the chosen files are
// read and decoded on a worker thread (a large photo, a slow network mount or a FIFO would
// otherwise freeze it), and back on the main thread the pictures are copied into the library and
// the message naming the files that could not be imported is handed out. One import at a time: a
// request while one runs is refused, so two imports never interleave their records. When the
// importer or the library is gone by the time the files are read, nothing is added.
class AssetImporter : public QObject {
    Q_OBJECT

public:
    // Reads one chosen file; runs on a worker thread. Replaced in tests.
    using Reader = std::function<AssetImportFile(const QString& path)>;

    explicit AssetImporter(AssetLibrary& library, QObject* parent = nullptr);

    void setReader(Reader reader) { m_read = std::move(reader); }

    // Starts importing the files. False, and nothing starts, while an import runs or when there
    // are no files.
    bool start(const QStringList& paths);
    bool isRunning() const { return m_running; }

Q_SIGNALS:
    // An import ended. `message` names the files that could not be imported; empty when all were.
    void finished(const QString& message);

private:
    void add(const QList<AssetImportFile>& files);

    QPointer<AssetLibrary> m_library;
    Reader m_read;
    bool m_running = false;
};

} // namespace vantle
