#include "Persistence/AssetCopy.h"

#include "Models/ImageFile.h"
#include "Platform/AbbreviatedPath.h"
#include "Platform/FileDescriptor.h"
#include "Platform/Localization.h"

#include <QDateTime>
#include <QFile>
#include <QUuid>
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

QString pathIn(const QString& folder, const QString& fileName) {
    return folder + QLatin1Char('/') + fileName;
}

// Writes the bytes to a new file and syncs it; the errno of the first failure, 0 when all went.
int writeNewFile(const QString& path, const QByteArray& bytes) {
    // A new name every time: O_EXCL guarantees no existing file is ever written over.
    FileDescriptor fd(
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd.isOpen())
        return errno;
    int error = 0;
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
    if (!fd.close() && error == 0)
        error = errno;
    if (error != 0)
        QFile::remove(path);
    return error;
}

} // namespace

AssetCopy AssetCopy::write(const QString& folder, const AssetImportFile& file) {
    AssetCopy copy;
    copy.sourceFileName = file.fileName;
    if (!file.isPicture())
        return copy;
    LibraryAsset asset;
    asset.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    asset.fileName = asset.id + QLatin1Char('.') + ImageFile::fileExtension(file.bytes);
    if (const int error = writeNewFile(pathIn(folder, asset.fileName), file.bytes); error != 0) {
        copy.error = FileSystemError(
            localized("The picture could not be copied into %1: %2.")
                .arg(platform::abbreviatedPath(folder), QString::fromLocal8Bit(std::strerror(error))));
        return copy;
    }
    asset.name = withoutExtension(file.fileName);
    // The index keeps whole seconds; the list in memory must not differ from what the next start
    // reads.
    asset.addedAt = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
    asset.pixelWidth = file.pixelSize.width();
    asset.pixelHeight = file.pixelSize.height();
    copy.asset = asset;
    return copy;
}

void AssetCopy::discard(const QString& folder) const {
    if (asset)
        QFile::remove(pathIn(folder, asset->fileName));
}

} // namespace vantle
