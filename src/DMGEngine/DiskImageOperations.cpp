#include "DMGEngine/DiskImageOperations.h"

#include "DMGEngine/CancellationError.h"
#include "DMGEngine/FileSystemError.h"
#include "DMGEngine/MountTracker.h"
#include "Platform/ExtendedAttributes.h"
#include "Platform/Localization.h"

#include <QFile>
#include <exception>
#include <filesystem>
#include <system_error>

namespace vantle::DMGBuilder {

namespace {

const QString hdiutil = QStringLiteral("/usr/bin/hdiutil");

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
    ProcessRunner::runChecked(hdiutil,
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

constexpr int kDetachAttempts = 5;
// Attempts from this one on add "-force".
constexpr int kFirstForcedAttempt = 3;
constexpr std::chrono::milliseconds kPauseStep{600};

// Finder information of a folder: 32 bytes; byte 8 is the high byte of the big-endian Finder
// flags word, in which 0x04 says the folder has a custom icon.
constexpr qsizetype kFinderInfoSize = 32;
constexpr qsizetype kFinderFlagsHighByte = 8;
constexpr char kHasCustomIcon = 0x04;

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
    std::exception_ptr failure;
    for (int attempt = 0; attempt < kDetachAttempts; ++attempt) {
        QStringList arguments{QStringLiteral("detach"), mountPoint};
        if (attempt >= kFirstForcedAttempt)
            arguments.append(QStringLiteral("-force"));
        try {
            ProcessRunner::runChecked(hdiutil, arguments, onLine, cancellation);
            return;
        } catch (const CancellationError&) {
            throw;
        } catch (...) {
            failure = std::current_exception();
        }
        const auto wait = kPauseStep * (attempt + 1);
        if (pause)
            pause(wait, cancellation);
        else
            pauseOnBootClock(wait, cancellation);
    }
    std::rethrow_exception(failure);
}

void setCustomIconFlag(const QString& folder) {
    const QString finderInfo = QStringLiteral("com.apple.FinderInfo");
    QByteArray info(kFinderInfoSize, '\0');
    if (const std::optional<QByteArray> existing = platform::ExtendedAttributes::get(folder, finderInfo))
        info.replace(0, qMin(existing->size(), kFinderInfoSize), existing->left(kFinderInfoSize));
    info[kFinderFlagsHighByte] = char(info[kFinderFlagsHighByte] | kHasCustomIcon);
    platform::ExtendedAttributes::set(folder, finderInfo, info);
}

} // namespace vantle::DMGBuilder
