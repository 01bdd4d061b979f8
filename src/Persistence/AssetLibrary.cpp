#include "Persistence/AssetLibrary.h"

#include "Persistence/JSONStore.h"
#include "Platform/Trash.h"

#include <QFile>
#include <algorithm>

namespace vantle {

AssetLibrary::AssetLibrary(QString folder, QObject* parent) : QObject(parent), m_folder(std::move(folder)) {
    JSONStore::Loaded<QList<LibraryAsset>> index = JSONStore::loadList<LibraryAsset>(indexPath());
    m_assets = std::move(index.value);
    if (index.isUndecodable())
        m_setAside = JSONStore::setAside(indexPath());
}

QString AssetLibrary::indexPath() const {
    return m_folder + QLatin1Char('/') + kIndexFileName;
}

QString AssetLibrary::fileURL(const LibraryAsset& asset) const {
    return m_folder + QLatin1Char('/') + asset.fileName;
}

AssetLibrary::Added AssetLibrary::importFiles(const QStringList& paths) {
    // One file at a time: many large pictures never sit in memory all at once.
    Added result;
    for (const QString& path : paths)
        result.include(add({AssetImportFile::read(path)}));
    return result;
}

AssetLibrary::Added AssetLibrary::add(const QList<AssetImportFile>& files) {
    QList<AssetCopy> copies;
    for (const AssetImportFile& file : files)
        copies.append(AssetCopy::write(m_folder, file));
    return record(copies);
}

AssetLibrary::Added AssetLibrary::record(const QList<AssetCopy>& copies) {
    Added result;
    QList<LibraryAsset> assets = m_assets;
    QList<AssetCopy> stored;
    for (const AssetCopy& copy : copies) {
        if (copy.isStored()) {
            assets.prepend(*copy.asset);
            stored.append(copy);
        } else if (copy.error) {
            result.unsavedFileNames.append(copy.sourceFileName);
            result.saveError = copy.error;
        } else {
            result.unreadableFileNames.append(copy.sourceFileName);
        }
    }
    // Nothing new to record: no save, which could only fail.
    if (stored.isEmpty())
        return result;
    if (std::optional<FileSystemError> error = storeIndex(std::move(assets))) {
        // Copies no index names would only fill the folder: they go, and their files count as
        // not imported.
        for (const AssetCopy& copy : stored) {
            copy.discard(m_folder);
            result.unsavedFileNames.append(copy.sourceFileName);
        }
        result.saveError = error;
    }
    return result;
}

std::optional<FileSystemError> AssetLibrary::rename(const QString& id, const QString& name) {
    QList<LibraryAsset> assets = m_assets;
    for (LibraryAsset& asset : assets) {
        if (asset.id == id) {
            asset.name = name;
            return storeIndex(std::move(assets));
        }
    }
    return std::nullopt;
}

std::optional<FileSystemError> AssetLibrary::remove(const QString& id) {
    const auto found = std::find_if(m_assets.cbegin(), m_assets.cend(),
                                    [&](const LibraryAsset& asset) { return asset.id == id; });
    if (found == m_assets.cend())
        return std::nullopt;
    const LibraryAsset removed = *found;
    QList<LibraryAsset> assets = m_assets;
    assets.removeIf([&](const LibraryAsset& asset) { return asset.id == id; });
    // The record goes first: a picture in the trash while the index still lists it would be lost
    // when the index cannot be saved.
    if (std::optional<FileSystemError> error = storeIndex(std::move(assets)))
        return error;
    // Records made here always pass; the check keeps a record from another source from
    // sending anything but its own picture to the trash.
    if (LibraryAsset::isStoredFileName(removed.fileName))
        platform::Trash::moveToTrash(fileURL(removed));
    return std::nullopt;
}

std::optional<FileSystemError> AssetLibrary::storeIndex(QList<LibraryAsset> assets) {
    // A damaged index that could not be moved may be all that is left of the records.
    if (m_setAside && !m_setAside->wasMoved() && JSONStore::isPresent(indexPath()))
        return JSONStore::savingOver(indexPath());
    if (std::optional<FileSystemError> error = JSONStore::saveList(assets, indexPath()))
        return error;
    const bool changed = assets != m_assets;
    m_assets = std::move(assets);
    if (changed)
        Q_EMIT assetsChanged();
    return std::nullopt;
}

} // namespace vantle
