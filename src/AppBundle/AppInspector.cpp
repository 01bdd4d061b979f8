#include "AppBundle/AppInspector.h"

#include "AppBundle/AppInspectorError.h"
#include "AppBundle/InfoPlist.h"
#include "Platform/Images/ICNSReader.h"
#include "Platform/Images/PNGWriter.h"
#include "Platform/Images/WorkspaceIcons.h"
#include "Platform/PathInsideFolder.h"
#include "Platform/PlainFileName.h"
#include "Platform/RegularFilesBelow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QThreadPool>
#include <memory>
#include <optional>
#include <sys/stat.h>

namespace vantle::AppInspector {

namespace {

namespace images = platform::images;

// Real icon files stay well below this; a larger one is not read into memory.
constexpr qint64 kLargestIconFile = 64 * 1024 * 1024;
constexpr int kIconPixels = 512;

bool cancelled(const CancelCheck& isCancelled) {
    return isCancelled && isCancelled();
}

std::optional<QString> stringValue(const InfoPlist::Strings& info, const char* key) {
    const auto found = info.constFind(QLatin1String(key));
    if (found == info.constEnd())
        return std::nullopt;
    return *found;
}

// The icon file that "CFBundleIconFile" names, as a path inside the bundle, or empty. The name
// comes from a file anyone may have written: it must be one plain file name in Resources, and
// whatever symbolic links lie on the way, the file must end up inside the bundle.
QString iconFilePath(const QString& bundlePath, const QString& iconName) {
    if (!platform::isPlainFileName(iconName))
        return {};
    // The extension may be left out of the name.
    QString fileName = iconName;
    if (!fileName.endsWith(QLatin1String(".icns"), Qt::CaseInsensitive))
        fileName += QLatin1String(".icns");

    const std::optional<QString> target = platform::resolvedPathInside(
        bundlePath, QDir(bundlePath).filePath(QStringLiteral("Contents/Resources/") + fileName));
    if (!target || !QFileInfo(*target).isFile())
        return {};
    return *target;
}

} // namespace

QFuture<AppInfo> inspect(const QString& bundlePath) {
    auto promise = std::make_shared<QPromise<AppInfo>>();
    QFuture<AppInfo> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, bundlePath] {
        try {
            if (std::optional<AppInfo> info = inspectNow(bundlePath, [&] { return promise->isCanceled(); }))
                promise->addResult(std::move(*info));
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}

std::optional<AppInfo> inspectNow(const QString& bundlePath, const CancelCheck& isCancelled) {
    if (cancelled(isCancelled))
        return std::nullopt;
    if (std::optional<AppInspectorError> refusal = bundleRefusal(bundlePath))
        throw *refusal;
    const QFileInfo bundle(QDir::cleanPath(QFileInfo(bundlePath).absoluteFilePath()));
    const QString fileName = bundle.fileName();
    const std::optional<InfoPlist::Strings> info = InfoPlist::read(bundle.filePath());
    if (!info)
        throw AppInspectorError(AppInspectorError::Kind::unreadable, fileName);

    AppReference reference;
    reference.path = bundle.filePath();
    reference.name = stringValue(*info, "CFBundleDisplayName")
                         .value_or(stringValue(*info, "CFBundleName").value_or(bundle.completeBaseName()));
    // No bookmarks exist on this platform: the reference finds the app by its path.
    reference.bundleIdentifier = stringValue(*info, "CFBundleIdentifier");
    reference.version = stringValue(*info, "CFBundleShortVersionString");
    reference.build = stringValue(*info, "CFBundleVersion");
    reference.minimumSystemVersion = stringValue(*info, "LSMinimumSystemVersion");

    reference.byteSize = directorySize(bundle.filePath(), isCancelled);
    if (cancelled(isCancelled))
        return std::nullopt;

    AppInfo result{std::move(reference), iconPNG(bundle.filePath())};
    if (cancelled(isCancelled))
        return std::nullopt;
    return result;
}

bool isAppBundle(const QString& path) {
    const QFileInfo item(path);
    return item.suffix().compare(QLatin1String("app"), Qt::CaseInsensitive) == 0 && item.isDir();
}

std::optional<AppInspectorError> bundleRefusal(const QString& path) {
    // "Example.app/" names the same bundle as "Example.app".
    const QFileInfo bundle(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    if (!bundle.exists())
        return AppInspectorError(AppInspectorError::Kind::missing, bundle.fileName());
    if (!isAppBundle(bundle.filePath()))
        return AppInspectorError(AppInspectorError::Kind::notAnApp, bundle.fileName());
    return std::nullopt;
}

qint64 directorySize(const QString& folder, const CancelCheck& isCancelled) {
    // Blocks of 512 bytes actually allocated, as Finder's "size on disk" counts them.
    return platform::RegularFilesBelow::total(
        folder, [](const QByteArray&, const struct stat& file) { return qint64(file.st_blocks) * 512; },
        isCancelled);
}

QImage bundleIcon(const QString& bundlePath) {
    const std::optional<InfoPlist::Strings> info = InfoPlist::read(bundlePath);
    if (!info)
        return {};
    const QString path = iconFilePath(bundlePath, info->value(QStringLiteral("CFBundleIconFile")));
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestIconFile)
        return {};
    return images::ICNSReader::largestImage(file.read(kLargestIconFile));
}

QImage finderIcon(const QImage& ownIcon, int pixels) {
    if (ownIcon.isNull())
        return images::WorkspaceIcons::genericApplication(pixels);
    return ownIcon.convertToFormat(QImage::Format_ARGB32_Premultiplied)
        .scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

std::optional<QByteArray> iconPNG(const QString& path) {
    const QImage ownIcon = isAppBundle(path) ? bundleIcon(path) : QImage();
    // One pixel per point: the 512-point icon at 72 dpi.
    const images::EncodedData png = images::PNGWriter::encode(finderIcon(ownIcon, kIconPixels), 72);
    if (!png.succeeded())
        return std::nullopt;
    return png.bytes;
}

} // namespace vantle::AppInspector
