#include "DMGEngine/DiskImageOperations.h"

#include "AppBundle/AppInspector.h"
#include "AppBundle/InfoPlist.h"
#include "DMGEngine/Finder/FinderViewSettings.h"
#include "DMGEngine/FinderLayout.h"
#include "DMGEngine/MountTestReport.h"
#include "DMGEngine/MountTracker.h"
#include "DMGEngine/ToolPaths.h"
#include "Models/CanonicalString.h"
#include "Models/RenderError.h"
#include "Platform/CancellationError.h"
#include "Platform/ExtendedAttributes.h"
#include "Platform/FileSystemError.h"
#include "Platform/Images/ICNSWriter.h"
#include "Platform/Localization.h"
#include "Platform/PlainFileName.h"
#include "Platform/SymbolicLinkTarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <future>
#include <system_error>

namespace vantle::DMGBuilder {

namespace {

void createMountPoint(const QString& mountPoint) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(mountPoint).toStdString()),
                                        error);
    if (error)
        throw FileSystemError(localized("The folder “%1” could not be created: %2")
                                  .arg(mountPoint, QString::fromLocal8Bit(error.message().c_str())));
}

void runAttach(const QString& image, const QString& mountPoint, bool readOnly,
               const ProcessRunner::LineHandler& onLine, const CancellationToken& cancellation) {
    ProcessRunner::runChecked(ToolPaths::kHdiutil,
                              {QStringLiteral("attach"), image, QStringLiteral("-mountpoint"), mountPoint,
                               QStringLiteral("-nobrowse"), QStringLiteral("-noautoopen"),
                               QStringLiteral("-noverify"), QStringLiteral("-owners"), QStringLiteral("on"),
                               readOnly ? QStringLiteral("-readonly") : QStringLiteral("-readwrite")},
                              onLine, cancellation);
}

void pauseOnBootClock(std::chrono::milliseconds duration, const CancellationToken& cancellation) {
    if (!cancellation.sleepFor(duration))
        throw CancellationError();
}

// The attempt that adds "-force", and the last.
constexpr int kForcedAttempt = 3;
constexpr std::chrono::milliseconds kPauseStep{600};

// Finder information of a folder: 32 bytes; byte 8 is the high byte of the big-endian Finder
// flags word, in which 0x04 says the folder has a custom icon.
constexpr qsizetype kFinderInfoSize = 32;
constexpr qsizetype kFinderFlagsHighByte = 8;
constexpr char kHasCustomIcon = 0x04;

// Whether `codesign` with these arguments exits with 0; none when it cannot run or is cancelled.
std::optional<bool> codesignVerifies(const QStringList& arguments, const CancellationToken& cancellation) {
    try {
        return ProcessRunner::run(ToolPaths::kCodesign, arguments, {}, cancellation).status == 0;
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

void attach(const QString& image, const QString& mountPoint, bool readOnly,
            const ProcessRunner::LineHandler& onLine, const CancellationToken& cancellation) {
    createMountPoint(mountPoint);
    runAttach(image, mountPoint, readOnly, onLine, cancellation);
}

void attach(const QString& image, const QString& mountPoint, bool readOnly, MountTracker& mounts,
            const ProcessRunner::LineHandler& onLine, const CancellationToken& cancellation) {
    createMountPoint(mountPoint);
    mounts.add(mountPoint);
    runAttach(image, mountPoint, readOnly, onLine, cancellation);
}

void detach(const QString& mountPoint, const ProcessRunner::LineHandler& onLine,
            const CancellationToken& cancellation, const RetryPause& pause) {
    for (int attempt = 0;; ++attempt) {
        QStringList arguments{QStringLiteral("detach"), mountPoint};
        const bool forced = attempt == kForcedAttempt;
        if (forced)
            arguments.append(QStringLiteral("-force"));
        try {
            ProcessRunner::runChecked(ToolPaths::kHdiutil, arguments, onLine, cancellation);
            return;
        } catch (const CancellationError&) {
            throw;
        } catch (...) {
            // A forced detach ends the attachment even when it fails, discarding what it could not
            // write back, and says why: another attempt would only find nothing attached and hide it.
            if (forced)
                throw;
        }
        const auto wait = kPauseStep * (attempt + 1);
        if (pause)
            pause(wait, cancellation);
        else
            pauseOnBootClock(wait, cancellation);
    }
}

bool forceDetach(const QString& mountPoint) {
    try {
        return ProcessRunner::run(ToolPaths::kHdiutil,
                                  {QStringLiteral("detach"), mountPoint, QStringLiteral("-force")}, {},
                                  CancellationToken())
                   .status == 0;
    } catch (...) {
        return false;
    }
}

void setCustomIconFlag(const QString& folder) {
    const QString finderInfo = QStringLiteral("com.apple.FinderInfo");
    QByteArray info(kFinderInfoSize, '\0');
    if (const std::optional<QByteArray> existing = platform::ExtendedAttributes::get(folder, finderInfo))
        info.replace(0, qMin(existing->size(), kFinderInfoSize), existing->left(kFinderInfoSize));
    info[kFinderFlagsHighByte] = char(info[kFinderFlagsHighByte] | kHasCustomIcon);
    platform::ExtendedAttributes::set(folder, finderInfo, info);
}

void writeVolumeIcon(const QString& appPath, const QString& iconFile) {
    namespace images = platform::images;
    const QImage ownIcon = AppInspector::isAppBundle(appPath) ? AppInspector::bundleIcon(appPath) : QImage();
    // Finder picks the rendition that fits; the 1024-pixel one is the 512-point icon at 2×. Each is
    // drawn on a thread of its own: the largest alone takes most of the time.
    const std::pair<int, int> renditions[] = {{16, 72},  {32, 72},  {128, 72},
                                              {256, 72}, {512, 72}, {1024, 144}};
    std::vector<std::future<QImage>> drawn;
    for (const auto& [pixels, dpi] : renditions)
        drawn.push_back(std::async(std::launch::async, [&ownIcon, pixels = pixels] {
            return AppInspector::finderIcon(ownIcon, pixels);
        }));
    QList<images::ICNSWriter::Image> entries;
    for (size_t i = 0; i < drawn.size(); ++i) {
        QImage image = drawn[i].get();
        if (!image.isNull())
            entries.append({std::move(image), renditions[i].second});
    }
    if (!images::ICNSWriter::writeFile(iconFile, entries).isEmpty())
        throw RenderError(RenderError::Kind::failed);
}

std::optional<bool> originalAppVerifies(const QString& originalApp, const CancellationToken& cancellation) {
    return codesignVerifies({QStringLiteral("--verify"), QStringLiteral("--strict"), originalApp},
                            cancellation);
}

MountTestReport inspectMountedVolume(const QString& mountPoint, const QString& appName,
                                     const QString& linkName, const std::optional<QString>& bundleID,
                                     std::optional<bool> originalVerifies,
                                     const CancellationToken& cancellation) {
    const QDir volume(mountPoint);
    MountTestReport report;

    // A name given for an item at the volume's root must not lead anywhere else.
    const bool appNamed = platform::isPlainFileName(appName);
    const QString appCopy = volume.filePath(appName);
    report.appPresent = appNamed && AppInspector::isAppBundle(appCopy);

    if (!bundleID) {
        report.bundleIdentifierMatches = true;
    } else if (appNamed) {
        const std::optional<InfoPlist::Strings> info = InfoPlist::read(appCopy);
        const auto identifier = info ? info->constFind(QStringLiteral("CFBundleIdentifier"))
                                     : InfoPlist::Strings::const_iterator();
        report.bundleIdentifierMatches =
            info && identifier != info->constEnd() && CanonicalString::equal(*identifier, *bundleID);
    }

    if (platform::isPlainFileName(linkName))
        report.applicationsLinkValid =
            platform::SymbolicLinkTarget::text(volume.filePath(linkName)) == QLatin1String("/Applications");

    report.backgroundPresent = QFileInfo::exists(FinderLayout::backgroundPicture(mountPoint));

    // A store that is there but does not read still counts as written; it holds no positions.
    const finder::FinderViewSettings::FolderView layout = finder::FinderViewSettings::readFolder(mountPoint);
    report.layoutPresent = layout.store != finder::FinderViewSettings::FolderView::Store::Missing;
    report.iconPositionsStored =
        layout.iconLocation(appName).has_value() && layout.iconLocation(linkName).has_value();

    // A copy can only be as valid as its source: when the source does not verify, its copy is
    // not examined at all. A copy with a name that leads elsewhere is absent, and nothing is checked.
    if (originalVerifies == true) {
        report.appSignatureValid =
            appNamed && codesignVerifies({QStringLiteral("--verify"), QStringLiteral("--deep"),
                                          QStringLiteral("--strict"), appCopy},
                                         cancellation)
                            .value_or(false);
    }
    return report;
}

} // namespace vantle::DMGBuilder
