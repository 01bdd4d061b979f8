/*
 * Carries a build from its filled read/write image to the file at the output path: detach,
 * convert, verify, test by mounting, move into place. The steps share a BuildContext: convert
 * makes context.final out of context.rw, the later steps work on context.final, and the result
 * reports the checksum flag that verify sets. mountTest only returns its report, so it must be in
 * context.mountTestReport before finish for the result to carry it. MountTestAhead can start the
 * slow parts of the mount test on other threads, and mountTest then collects their outcome.
 */
#include "DMGEngine/FinishingSteps.h"

#include "DMGEngine/BuildContext.h"
#include "DMGEngine/ByteCountFormatter.h"
#include "DMGEngine/DiskImageOperations.h"
#include "DMGEngine/MoveIntoPlace.h"
#include "DMGEngine/ProcessRunner.h"
#include "DMGEngine/ToolPaths.h"
#include "Platform/FileDescriptor.h"
#include "Platform/FileSystemError.h"
#include "Platform/Localization.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

namespace vantle::DMGBuilder::FinishingSteps {

namespace {

// The finished image is forced to the disk before it takes its name; handing its pages to the
// disk now lets that happen while it is verified and tested. Only a head start: failures show
// when it is moved into place.
void startWriteBack(const QString& image) {
    // A length of 0 means up to the end of the file. The call starts writing dirty pages without
    // waiting for them and does not flush metadata, so it gives no guarantee that the image is on
    // the disk.
    const FileDescriptor file(::open(QFile::encodeName(image).constData(), O_RDONLY | O_CLOEXEC));
    if (file.isOpen())
        ::sync_file_range(file.get(), 0, 0, SYNC_FILE_RANGE_WRITE);
}

// Has three outcomes: true, false, or none when no check is installed or the check itself gives no
// answer.
std::optional<bool> checkOriginalApp(const BuildContext& context) {
    const auto& check = context.operations.originalAppVerifies;
    return check ? check(context.request.appURL, context.cancellation) : std::nullopt;
}

} // namespace

// The mount is struck off context.mounts only after the detach has returned. If that throws, the
// entry stays in the list.
void detach(BuildContext& context) {
    DMGBuilder::detach(context.mnt, context.toolLines(), context.cancellation);
    context.mounts.remove(context.mnt);
}

void convert(BuildContext& context) {
    const ExportSettings& settings = context.request.project.export_;
    // A read/write image needs no conversion and is simply renamed. rename works only within one
    // file system and replaces an existing target; afterwards nothing is left at context.rw.
    if (settings.imageFormat == ImageFormatOption::readWrite) {
        const QByteArray from = QFile::encodeName(context.rw);
        const QByteArray to = QFile::encodeName(context.final);
        if (::rename(from.constData(), to.constData()) != 0)
            throw FileSystemError(
                localized("“%1” could not be moved to “%2”: %3")
                    .arg(context.rw, context.final, QString::fromLocal8Bit(std::strerror(errno))));
        context.logLine(localized("Kept as read/write image (UDRW)"));
        return;
    }

    QStringList arguments{QStringLiteral("convert"), context.rw, QStringLiteral("-format")};
    if (settings.imageFormat == ImageFormatOption::compressed) {
        arguments.append(rawValue(settings.compression));
        // Only zlib gets a level, 9 being its strongest; the other compression formats run with
        // the tool's own defaults.
        if (settings.compression == CompressionFormat::zlib)
            arguments.append({QStringLiteral("-imagekey"), QStringLiteral("zlib-level=9")});
    } else {
        arguments.append(QStringLiteral("UDRO"));
    }
    arguments.append({QStringLiteral("-puppetstrings"), QStringLiteral("-o"), context.final});
    ProcessRunner::runChecked(ToolPaths::kHdiutil, arguments, context.toolLines(), context.cancellation);
    // Comes after the tool has returned, so that the range covers the complete image.
    startWriteBack(context.final);
}

void verify(BuildContext& context) {
    ProcessRunner::runChecked(ToolPaths::kHdiutil,
                              {QStringLiteral("verify"), QStringLiteral("-puppetstrings"), context.final},
                              context.toolLines(), context.cancellation);
    // Reached only when runChecked returns normally, so an exception from it leaves the flag as it
    // was.
    context.checksumVerified = true;
}

// Starts the attach and the check of the original app at once; std::launch::async gives each its
// own thread instead of deferring it to the first get. Both tasks use `this`, so the object must
// stay where it is until they end. Tool output is buffered under m_mutex rather than reported from
// the attach thread.
MountTestAhead::MountTestAhead(const BuildContext& context) : m_context(context) {
    m_attach = std::async(std::launch::async, [this] {
        m_context.attachTracked(m_context.final, m_context.test, true, [this](const QString& line) {
            const std::lock_guard lock(m_mutex);
            m_lines.append(line);
        });
    });
    m_originalVerifies = std::async(std::launch::async, [this] { return checkOriginalApp(m_context); });
}

// Keeps the members alive until both tasks are done, also when the build fails before mountTest is
// reached. wait does not rethrow, so an uncollected error is dropped here. The valid checks are
// needed because get empties a future, and waiting on an empty one is undefined.
MountTestAhead::~MountTestAhead() {
    if (m_attach.valid())
        m_attach.wait();
    if (m_originalVerifies.valid())
        m_originalVerifies.wait();
}

// Blocks until the check is done and rethrows its exception, if any. Call it once, since get
// empties the future.
std::optional<bool> MountTestAhead::originalVerifies() {
    return m_originalVerifies.get();
}

void MountTestAhead::finish() {
    // Waits without rethrowing, so the buffered tool lines are still reported when the attach
    // failed. The get at the end then throws that error, after the output that explains it.
    m_attach.wait();
    QStringList lines;
    {
        // The lines are swapped out under the lock and reported after it is released, so the
        // callback never runs while the mutex is held.
        const std::lock_guard lock(m_mutex);
        lines.swap(m_lines);
    }
    for (const QString& line : lines)
        m_context.onToolLine(line);
    m_attach.get();
}

// `ahead` may be null; the attach and the check then run here, one after the other. Problems found
// on the volume are returned in the report, not thrown, so the caller decides what they mean for
// the build.
MountTestReport mountTest(BuildContext& context, MountTestAhead* ahead) {
    std::optional<bool> originalVerifies;
    if (ahead) {
        ahead->finish();
        originalVerifies = ahead->originalVerifies();
    } else {
        context.attachTracked(context.final, context.test, true);
        originalVerifies = checkOriginalApp(context);
    }
    const DMGProject& project = context.request.project;
    const std::optional<QString> bundleID = project.app ? project.app->bundleIdentifier : std::nullopt;
    const MountTestReport report = context.operations.inspectMountedVolume(
        context.test, context.names.appFileName, context.names.linkName, bundleID, originalVerifies,
        context.cancellation);
    // Runs whether or not the report passed, since a volume with problems has to be detached as
    // well.
    DMGBuilder::detach(context.test, context.toolLines(), context.cancellation);
    context.mounts.remove(context.test);
    context.logLine(report.passed() ? localized("Mount test passed")
                                    : localized("Mount test found problems"));
    return report;
}

BuildResult finish(BuildContext& context) {
    const QString& output = context.request.outputURL;
    // The overwrite flag is honoured here once more: a file that appeared at the output path
    // while the build ran is not replaced unless replacing was allowed.
    moveIntoPlace(context.final, output, context.request.overwrite);

    // Looked up after the move, so the size is that of the file now at the output path; anything
    // but a regular file counts as 0.
    const QFileInfo written(output);
    const qint64 size = written.isFile() ? written.size() : 0;
    context.logLine(localized("Saved %1 (%2)").arg(output, ByteCountFormatter::fileStyle(size)));
    context.events.send(BuildEvent::progress(1.0));

    BuildResult result;
    result.outputURL = output;
    result.byteSize = size;
    result.checksumVerified = context.checksumVerified;
    result.mountTest = context.mountTestReport;
    // Seconds since context.start; the steady clock keeps the figure right when the system time is
    // changed during a build.
    result.duration = std::chrono::duration<double>(std::chrono::steady_clock::now() - context.start).count();
    return result;
}

} // namespace vantle::DMGBuilder::FinishingSteps
