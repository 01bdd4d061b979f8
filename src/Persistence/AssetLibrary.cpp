#include "Persistence/AssetLibrary.h"

#include "Models/ImageFile.h"
#include "Persistence/JSONStore.h"
#include "Platform/FileDescriptor.h"
#include "Platform/Trash.h"

#include <QDateTime>
#include <QFile>
#include <QUuid>
#include <algorithm>
#include <cerrno>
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
    m_indexUndecodable = index.isUndecodable();
}

QString AssetLibrary::indexPath() const {
    return m_folder + QLatin1Char('/') + kIndexFileName;
}

QString AssetLibrary::fileURL(const LibraryAsset& asset) const {
    return m_folder + QLatin1Char('/') + asset.fileName;
}

bool AssetLibrary::storeCopy(const QString& fileName, const QByteArray& bytes) const {
    const QString path = m_folder + QLatin1Char('/') + fileName;
    // A new name every time: O_EXCL guarantees no existing file is ever written over.
    FileDescriptor fd(
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd.isOpen())
        return false;
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t result = ::write(fd.get(), bytes.constData() + written, size_t(bytes.size() - written));
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            break;
        written += result;
    }
    const bool complete = fd.close() && written == bytes.size();
    if (!complete)
        QFile::remove(path);
    return complete;
}

QStringList AssetLibrary::importFiles(const QStringList& paths) {
    // One file at a time: many large pictures never sit in memory all at once. An import of no
    // files still stores the index, as every import does.
    if (paths.isEmpty())
        return add({});
    QStringList failures;
    for (const QString& path : paths)
        failures += add({AssetImportFile::read(path)});
    return failures;
}

QStringList AssetLibrary::add(const QList<AssetImportFile>& files) {
    QStringList failures;
    for (const AssetImportFile& file : files) {
        if (!file.isPicture()) {
            failures.append(file.fileName);
            continue;
        }
        LibraryAsset asset;
        asset.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        asset.fileName = asset.id + QLatin1Char('.') + ImageFile::fileExtension(file.bytes);
        if (!storeCopy(asset.fileName, file.bytes)) {
            failures.append(file.fileName);
            continue;
        }
        asset.name = withoutExtension(file.fileName);
        // The index keeps whole seconds; the list in memory must not differ from what the next
        // start reads.
        asset.addedAt = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
        asset.pixelWidth = file.pixelSize.width();
        asset.pixelHeight = file.pixelSize.height();
        m_assets.prepend(asset);
        Q_EMIT assetsChanged();
    }
    storeIndex();
    return failures;
}

void AssetLibrary::rename(const QString& id, const QString& name) {
    for (LibraryAsset& asset : m_assets) {
        if (asset.id == id) {
            asset.name = name;
            Q_EMIT assetsChanged();
            storeIndex();
            return;
        }
    }
}

void AssetLibrary::remove(const QString& id) {
    const auto found = std::find_if(m_assets.cbegin(), m_assets.cend(),
                                    [&](const LibraryAsset& asset) { return asset.id == id; });
    if (found == m_assets.cend())
        return;
    // Records made here always pass; the check keeps a record from another source from
    // sending anything but its own picture to the trash.
    if (LibraryAsset::isStoredFileName(found->fileName))
        platform::Trash::moveToTrash(fileURL(*found));
    m_assets.removeIf([&](const LibraryAsset& asset) { return asset.id == id; });
    Q_EMIT assetsChanged();
    storeIndex();
}

void AssetLibrary::storeIndex() {
    if (JSONStore::clearUndecodable(indexPath(), m_indexUndecodable))
        JSONStore::saveList(m_assets, indexPath());
}

} // namespace vantle
