#pragma once

#include "Persistence/AssetImportFile.h"
#include "Persistence/LibraryAsset.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace vantle {

// The imported pictures: their copies in the pictures folder and their records, newest import
// first, in the folder's "index.json". Main thread only.
class AssetLibrary : public QObject {
    Q_OBJECT

public:
    static inline const QString kIndexFileName = QStringLiteral("index.json");

    // Reads the index at once: a missing or undecodable index gives no pictures. An
    // undecodable index is moved aside under a name that says so before the first change would
    // replace it.
    explicit AssetLibrary(QString folder, QObject* parent = nullptr);

    const QList<LibraryAsset>& assets() const { return m_assets; }

    // Copies each picture read into the library unchanged, under a new id and the extension its
    // bytes suggest. Returns the file names of the inputs that could not be read, decoded or
    // copied, in the given order.
    QStringList add(const QList<AssetImportFile>& files);
    // Reads the files on the calling thread and adds them. The asset picker reads on a worker
    // instead and calls add() with what it read.
    QStringList importFiles(const QStringList& paths);
    void rename(const QString& id, const QString& name);
    // Moves the stored copy to the trash and forgets the record.
    void remove(const QString& id);

    // Where the record's picture is stored.
    QString fileURL(const LibraryAsset& asset) const;

Q_SIGNALS:
    void assetsChanged();

private:
    // A new stored copy; false when it could not be written whole.
    bool storeCopy(const QString& fileName, const QByteArray& bytes) const;
    void storeIndex();
    QString indexPath() const;

    const QString m_folder;
    QList<LibraryAsset> m_assets;
    bool m_indexUndecodable = false;
};

} // namespace vantle
