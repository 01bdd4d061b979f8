#include "DMGEngine/PreparationSteps.h"

#include "DMGEngine/BuildContext.h"
#include "DMGEngine/BuildError.h"
#include "DMGEngine/DiskImageOperations.h"
#include "DMGEngine/FinderLayout.h"
#include "DMGEngine/ProcessRunner.h"
#include "DMGEngine/ToolPaths.h"
#include "Platform/FileSystemError.h"
#include "Platform/Localization.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <future>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace vantle::DMGBuilder::PreparationSteps {

namespace {

const QString kVolumeIconName = QStringLiteral(".VolumeIcon.icns");

QString lastPathComponent(const QString& path) {
    return QFileInfo(path).fileName();
}

std::filesystem::path nativePath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

void createFolder(const QString& folder) {
    std::error_code error;
    std::filesystem::create_directories(nativePath(folder), error);
    if (error)
        throw FileSystemError(localized("The folder “%1” could not be created: %2")
                                  .arg(folder, QString::fromLocal8Bit(error.message().c_str())));
}

// A number of the design shown in a log line: truncated toward zero; what is not finite or does
// not fit shows as 0 or the end of the range.
QString whole(double value) {
    if (std::isnan(value))
        return QStringLiteral("0");
    constexpr double kLimit = 9223372036854775807.0;
    if (value >= kLimit)
        return QString::number(std::numeric_limits<qint64>::max());
    if (value <= -kLimit)
        return QString::number(std::numeric_limits<qint64>::min());
    return QString::number(qint64(std::trunc(value)));
}

bool folderIsWritable(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    return QFileInfo(folder).isDir() && ::access(path.constData(), W_OK | X_OK) == 0;
}

} // namespace

QString imageSizeArgument(qint64 bytes) {
    const double megabytes = double(bytes) * 1.15 * 9.5367431640625e-7;
    return QString::number(qint64(std::trunc(megabytes)) + 16) + u'm';
}

void prepare(const BuildContext& context) {
    const BuildRequest& request = context.request;
    if (!QFileInfo::exists(request.appURL))
        throw BuildError::appMissing(lastPathComponent(request.appURL));
    const QString destination = QFileInfo(request.outputURL).path();
    if (!folderIsWritable(destination))
        throw BuildError::destinationNotWritable(destination);
    // A dangling symbolic link counts as existing too: it is a name the user has taken.
    if (QFileInfo(request.outputURL).exists() || QFileInfo(request.outputURL).isSymLink()) {
        if (!request.overwrite)
            throw BuildError::outputExists(lastPathComponent(request.outputURL));
    }
    if (context.work.isEmpty())
        throw FileSystemError(localized("Your private temporary folder could not be made."));
    // Only the user may look into it: it holds a copy of the app.
    if (::mkdir(QFile::encodeName(context.work).constData(), 0700) != 0)
        throw FileSystemError(localized("The folder “%1” could not be created: %2")
                                  .arg(context.work, QString::fromLocal8Bit(std::strerror(errno))));
    createFolder(context.staging);
    createFolder(context.mnt);
    context.logLine(localized("Work folder: %1").arg(context.work));
}

void copyApp(const BuildContext& context) {
    const BuildRequest& request = context.request;
    const VolumeNames& names = context.names;
    ProcessRunner::runChecked(ToolPaths::kDitto, {request.appURL, context.staging + u'/' + names.appFileName},
                              context.toolLines(), context.cancellation);

    const QString link = context.staging + u'/' + names.linkName;
    if (::symlink("/Applications", QFile::encodeName(link).constData()) != 0)
        throw FileSystemError(localized("The link “%1” could not be created: %2")
                                  .arg(link, QString::fromLocal8Bit(std::strerror(errno))));
    context.logLine(localized("Copied %1 → %2; linked %3 → /Applications")
                        .arg(lastPathComponent(request.appURL), names.appFileName, names.linkName));
}

BackgroundAhead::BackgroundAhead(const BuildContext& context) : m_context(context) {
    const DMGProject& project = context.request.project;
    if (project.export_.useAppIconForVolume)
        m_volumeIcon = std::async(std::launch::async, [&context] {
            try {
                context.operations.writeVolumeIcon(context.request.appURL,
                                                   context.staging + u'/' + kVolumeIconName);
                return true;
            } catch (...) {
                // The volume then keeps the standard disk icon; that is no reason to fail the build.
                return false;
            }
        });
    m_background = std::async(std::launch::async, [&context, &project] {
        const QString folder = context.staging + u'/' + FinderLayout::kBackgroundFolder;
        createFolder(folder);
        context.operations.writeFinderBackground(project, FinderLayout::backgroundPicture(context.staging));
    });
}

BackgroundAhead::~BackgroundAhead() {
    if (m_background.valid())
        m_background.wait();
    if (m_volumeIcon.valid())
        m_volumeIcon.wait();
}

void BackgroundAhead::finish() {
    const DMGProject& project = m_context.request.project;
    // A failed background still waits for the icon (the destructor), before the clean-up.
    m_background.get();
    m_context.logLine(localized("Background %1×%2 pt (1× and 2×)")
                          .arg(whole(project.window.width), whole(project.window.height)));
    if (m_volumeIcon.valid() && m_volumeIcon.get())
        m_context.logLine(localized("Volume icon taken from the app"));
}

void createImage(const BuildContext& context) {
    // Measured as the volume will hold it: a sparse file of the app takes its whole length there.
    const qint64 bytes = context.operations.spaceOnVolume(context.staging, context.cancellation);
    context.cancellation.throwIfCancelled();
    ProcessRunner::runChecked(ToolPaths::kHdiutil,
                              {QStringLiteral("create"), QStringLiteral("-srcfolder"), context.staging,
                               QStringLiteral("-volname"), context.names.volumeName, QStringLiteral("-fs"),
                               QStringLiteral("HFS+"), QStringLiteral("-format"), QStringLiteral("UDRW"),
                               QStringLiteral("-size"), imageSizeArgument(bytes), QStringLiteral("-ov"),
                               QStringLiteral("-puppetstrings"), context.rw},
                              context.toolLines(), context.cancellation);
}

void mount(const BuildContext& context) {
    context.attachTracked(context.rw, context.mnt, false);
}

void finderLayout(const BuildContext& context) {
    const DMGProject& project = context.request.project;
    const VolumeNames& names = context.names;
    if (QFileInfo(context.mnt + u'/' + kVolumeIconName).isFile())
        setCustomIconFlag(context.mnt);

    const QByteArray layout =
        FinderLayout::makeDSStore(project, context.mnt, names.volumeName, names.appFileName, names.linkName,
                                  context.operations.volumeFacts);
    const QString layoutPath = context.mnt + QStringLiteral("/.DS_Store");
    QFile file(layoutPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(layout) != layout.size() ||
        !file.flush())
        throw FileSystemError(
            localized("The file “%1” could not be written: %2").arg(layoutPath, file.errorString()));
    file.close();

    // Finder's own bookkeeping folders would show up on other systems and only waste space.
    for (const char* name : {".fseventsd", ".Trashes"}) {
        std::error_code ignored;
        std::filesystem::remove_all(nativePath(context.mnt + u'/' + QLatin1String(name)), ignored);
    }

    const auto& window = project.window;
    context.logLine(localized("Window %1×%2, icons %3 pt")
                        .arg(whole(window.width), whole(window.height), whole(window.iconSize)));
    context.logLine(localized("%1 at (%2, %3), %4 at (%5, %6)")
                        .arg(names.appFileName, whole(project.appItem.center.x),
                             whole(project.appItem.center.y), names.linkName,
                             whole(project.applicationsItem.center.x),
                             whole(project.applicationsItem.center.y)));
}

} // namespace vantle::DMGBuilder::PreparationSteps
