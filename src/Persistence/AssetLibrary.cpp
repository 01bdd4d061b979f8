#include "Persistence/AssetLibrary.h"

#include "Models/ImageFile.h"
#include "Persistence/JSONStore.h"
#include "Platform/AbbreviatedPath.h"
#include "Platform/FileDescriptor.h"
#include "Platform/Localization.h"
#include "Platform/Trash.h"

#include <QDateTime>
#include <QFile>
#include <QUuid>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace vantle {

namespace {

// "p.png" → "p", "a.b.png" → "a.b"; a name whose only dot leads it stays whole.
QString withoutExtension(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? fileName.left(dot) : fileName;
}

} // namespace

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

std::optional<FileSystemError> AssetLibrary::storeCopy(const QString& fileName,
                                                       const QByteArray& bytes) const {
    const QString path = m_folder + QLatin1Char('/') + fileName;
    // A new name every time: O_EXCL guarantees no existing file is ever written over.
    FileDescriptor fd(
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    const bool created = fd.isOpen();
    int error = created ? 0 : errno;
    qsizetype written = 0;
    while (error == 0 && written < bytes.size()) {
        const ssize_t result = ::write(fd.get(), bytes.constData() + written, size_t(bytes.size() - written));
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            error = result < 0 ? errno : ENOSPC;
        else
            written += result;
    }
    if (error == 0 && ::fsync(fd.get()) != 0)
        error = errno;
    if (fd.isOpen() && !fd.close() && error == 0)
        error = errno;
    if (error == 0)
        return std::nullopt;
    if (created)
        QFile::remove(path);
    return FileSystemError(
        localized("The picture could not be copied into %1: %2.")
            .arg(platform::abbreviatedPath(m_folder), QString::fromLocal8Bit(std::strerror(error))));
}

AssetLibrary::Added AssetLibrary::importFiles(const QStringList& paths) {
    // One file at a time: many large pictures never sit in memory all at once.
    Added result;
    for (const QString& path : paths)
        result.include(add({AssetImportFile::read(path)}));
    return result;
}

AssetLibrary::Added AssetLibrary::add(const QList<AssetImportFile>& files) {
    Added result;
    QList<LibraryAsset> assets = m_assets;
    QStringList storedNames;
    QStringList storedFiles;
    for (const AssetImportFile& file : files) {
        if (!file.isPicture()) {
            result.unreadableFileNames.append(file.fileName);
            continue;
        }
        LibraryAsset asset;
        asset.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        asset.fileName = asset.id + QLatin1Char('.') + ImageFile::fileExtension(file.bytes);
        if (std::optional<FileSystemError> error = storeCopy(asset.fileName, file.bytes)) {
            result.unsavedFileNames.append(file.fileName);
            result.saveError = error;
            continue;
        }
        asset.name = withoutExtension(file.fileName);
        // The index keeps whole seconds; the list in memory must not differ from what the next
        // start reads.
        asset.addedAt = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
        asset.pixelWidth = file.pixelSize.width();
        asset.pixelHeight = file.pixelSize.height();
        assets.prepend(asset);
        storedNames.append(file.fileName);
        storedFiles.append(asset.fileName);
    }
    // Nothing new to record: no save, which could only fail.
    if (storedFiles.isEmpty())
        return result;
    if (std::optional<FileSystemError> error = storeIndex(std::move(assets))) {
        // Copies no index names would only fill the folder: they go, and their files count as
        // not imported.
        for (const QString& stored : storedFiles)
            QFile::remove(m_folder + QLatin1Char('/') + stored);
        result.unsavedFileNames += storedNames;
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
