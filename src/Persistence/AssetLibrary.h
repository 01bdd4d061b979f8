#pragma once

#include "Persistence/AssetCopy.h"
#include "Persistence/LibraryAsset.h"
#include "Persistence/SetAsideFile.h"
#include "Platform/FileSystemError.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace vantle {

// The imported pictures: their copies in the pictures folder and their records, newest import
// first, in the folder's "index.json". A change is made only when the index took it: a save that
// fails leaves the pictures as they were, in memory and on the disk, and returns the error for
// the caller to show. Main thread only.
class AssetLibrary : public QObject {
    Q_OBJECT

public:
    static inline const QString kIndexFileName = QStringLiteral("index.json");

    // What an import did not add, by the inputs' file names in the given order: those that could
    // not be read or decoded as pictures, and those that could not be stored (their copy or the
    // index could not be written), with the reason of the last such failure.
    struct Added {
        QStringList unreadableFileNames;
        QStringList unsavedFileNames;
        std::optional<FileSystemError> saveError;

        bool addedAll() const { return unreadableFileNames.isEmpty() && unsavedFileNames.isEmpty(); }
        // Adds what a later import did not add.
        void include(const Added& later) {
            unreadableFileNames += later.unreadableFileNames;
            unsavedFileNames += later.unsavedFileNames;
            if (later.saveError)
                saveError = later.saveError;
        }
    };

    // Reads the index at once: a missing or undecodable index gives no pictures. An
    // undecodable index is set aside at once under a name that says so (setAsideFile()).
    explicit AssetLibrary(QString folder, QObject* parent = nullptr);

    const QList<LibraryAsset>& assets() const { return m_assets; }
    // Where the stored copies and the index are.
    const QString& folder() const { return m_folder; }
    // The index found undecodable when the library was read, to be told to the user once.
    const std::optional<SetAsideFile>& setAsideFile() const { return m_setAside; }

    // Records the copies written into this library's folder (AssetCopy::write), newest first, in
    // one save of the index. When the index cannot be saved the copies are removed again and the
    // library stays as it was.
    [[nodiscard]] Added record(const QList<AssetCopy>& copies);
    // Copies the pictures read into the library on the calling thread and records them all in
    // one save of the index.
    [[nodiscard]] Added add(const QList<AssetImportFile>& files);
    // Reads and copies the files on the calling thread and records them, one at a time. The
    // importers read and copy on a worker instead and call record() with what they copied.
    [[nodiscard]] Added importFiles(const QStringList& paths);
    [[nodiscard]] std::optional<FileSystemError> rename(const QString& id, const QString& name);
    // Forgets the record and then moves the stored copy to the trash (a copy the trash refuses
    // stays in the folder, unlisted).
    [[nodiscard]] std::optional<FileSystemError> remove(const QString& id);

    // Where the record's picture is stored.
    QString fileURL(const LibraryAsset& asset) const;

Q_SIGNALS:
    void assetsChanged();

private:
    // Saves `assets` as the index and, once saved, makes them the library's.
    std::optional<FileSystemError> storeIndex(QList<LibraryAsset> assets);
    QString indexPath() const;

    const QString m_folder;
    QList<LibraryAsset> m_assets;
    std::optional<SetAsideFile> m_setAside;
};

} // namespace vantle
