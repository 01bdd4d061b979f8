#include "Features/CreativeAtelier/Canvas/DropClassification.h"

#include "Platform/Images/ImageLimits.h"

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace vantle {

DropClassification::FileProbe DropClassification::FileProbe::system() {
    return {[](const QString& path) { return QFileInfo(path).isDir(); },
            [](const QString& path) -> std::optional<qint64> {
                struct stat st {};
                if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
                    return std::nullopt;
                return qint64(st.st_size);
            }};
}

DropClassification DropClassification::classify(const QList<QUrl>& urls, const FileProbe& probe) {
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return {};
    const QString path = urls.first().toLocalFile();
    if (QFileInfo(path).suffix().toLower() == QLatin1String("app") && probe.isDirectory(path))
        return {Kind::app, path};
    const std::optional<qint64> size = probe.regularFileSize(path);
    if (!size || *size > platform::images::ImageLimits::kMaxFileBytes)
        return {};
    return {Kind::picture, path};
}

} // namespace vantle
