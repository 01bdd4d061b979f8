/*
 * Sorts a drop by its first URL alone: the name and a directory test settle an app, and only
 * otherwise are the file's leading bytes fetched and matched against the image signatures. The
 * file system is reached through the probe, whose `system()` version asks the real one.
 */
#include "Features/CreativeAtelier/Canvas/DropClassification.h"

#include "Persistence/RegularFile.h"
#include "Platform/Images/ImageFormat.h"
#include "Platform/Images/ImageLimits.h"

#include <QFileInfo>

namespace vantle {

DropClassification::FileProbe DropClassification::FileProbe::system() {
    return {[](const QString& path) { return QFileInfo(path).isDir(); },
            [](const QString& path, qsizetype count, qint64 largest) -> std::optional<QByteArray> {
                // A link leads to the file it names, as when the dropped picture is read.
                const QString target = QFileInfo(path).canonicalFilePath();
                // Qt gives an empty canonical path for a missing file or a dangling link.
                if (target.isEmpty())
                    return std::nullopt;
                return RegularFile::readStart(target, count, largest);
            }};
}

DropClassification DropClassification::classify(const QList<QUrl>& urls, const FileProbe& probe) {
    using namespace platform::images;
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return {};
    const QString path = urls.first().toLocalFile();
    // Both tests must hold: a regular file named "Photo.app" goes on to the signature check and
    // can still be a picture.
    if (QFileInfo(path).suffix().toLower() == QLatin1String("app") && probe.isDirectory(path))
        return {Kind::app, path};
    const std::optional<QByteArray> start =
        probe.regularFileStart(path, kImageFormatSignatureBytes, ImageLimits::kMaxFileBytes);
    if (!start || detectImageFormat(*start) == ImageFormat::Unknown)
        return {};
    return {Kind::picture, path};
}

} // namespace vantle
