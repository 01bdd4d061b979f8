#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QThreadPool>

namespace vantle {

class AssetImporter;
class AssetLibrary;

// The imports of a library page, one batch after another: files chosen or dropped while a batch
// is being imported wait for it, so the page's import button stays enabled and no drop is turned
// away, while the importer still takes one batch at a time and never interleaves two.
class LibraryImportQueue : public QObject {
    Q_OBJECT

public:
    LibraryImportQueue(AssetLibrary& library, QThreadPool& workers, QObject* parent = nullptr);

    // Imports `paths` after the batches handed over before. `refused` names what was handed over
    // but cannot be read (a drop's remote addresses); it is told with this batch's failures. A
    // batch of neither is no import: it is not kept.
    void add(const QStringList& paths, const QStringList& refused = {});
    bool isRunning() const;
    // Batches handed over and not yet started.
    qsizetype waiting() const { return m_waiting.size(); }
    AssetImporter& importer() const { return *m_importer; }

Q_SIGNALS:
    // A batch ended. `failureLine` names what it could not import and why; empty when nothing failed.
    void batchFinished(const QString& failureLine);

private:
    struct Batch {
        QStringList paths;
        QStringList refused;
    };

    void startNext();

    AssetImporter* m_importer;
    QList<Batch> m_waiting;
    // What the running batch was handed that cannot be read.
    QStringList m_refused;
    bool m_busy = false;
};

} // namespace vantle
