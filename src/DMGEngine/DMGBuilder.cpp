#include "DMGEngine/DMGBuilder.h"

#include "DMGEngine/BuildCleanup.h"
#include "DMGEngine/BuildContext.h"
#include "DMGEngine/BuildError.h"
#include "DMGEngine/BuildLog.h"
#include "DMGEngine/FinishingSteps.h"
#include "DMGEngine/MountTracker.h"
#include "DMGEngine/PreparationSteps.h"
#include "DMGEngine/VolumeNames.h"
#include "DMGEngine/WorkFolderName.h"
#include "Platform/CancellationError.h"
#include "Platform/Localization.h"
#include "Platform/UserTemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <optional>

namespace vantle::DMGBuilder {

namespace {

// Finishes the stream when the build leaves by any way, an unforeseen one included.
class StreamEnd {
public:
    explicit StreamEnd(BuildEventStream& events) : m_events(events) {}
    ~StreamEnd() { m_events.finish(); }
    StreamEnd(const StreamEnd&) = delete;
    StreamEnd& operator=(const StreamEnd&) = delete;

private:
    BuildEventStream& m_events;
};

// Runs one step: checks for cancellation, reports the start, runs the body and turns any failure
// that is neither a cancellation nor a BuildError into a step error, reported first.
template <class Body> auto runStep(BuildContext& context, BuildStep step, Body body) -> decltype(body()) {
    context.cancellation.throwIfCancelled();
    context.events.send(BuildEvent::step(step));
    context.log.append(QStringLiteral("== ") + title(step));
    context.events.send(BuildEvent::progress(std::nullopt));
    try {
        return body();
    } catch (const CancellationError&) {
        throw;
    } catch (const BuildError&) {
        throw;
    } catch (...) {
        // A tool ended by the cancellation may report its end as a failure first.
        if (context.cancellation.isCancelled())
            throw CancellationError();
        const std::exception_ptr error = std::current_exception();
        context.logLine(QStringLiteral("✕ ") + userMessage(error));
        throw BuildError::stepFailed(step, error);
    }
}

// Tells the log and the caller what the build leaves on disk: the work folder it kept, and each
// item the clean-up could not remove. Sent before the stream finishes, so the caller can show it.
void reportWhatIsLeft(BuildContext& context, const QList<LeftBehind>& notRemoved, bool keptWorkFolder) {
    for (const LeftBehind& item : notRemoved)
        context.logLine(item.logLine);
    if (keptWorkFolder && QFileInfo::exists(context.work)) {
        context.logLine(localized("The work folder was kept at %1").arg(context.work));
        context.events.send(BuildEvent::keptWorkFolder(context.work));
    }
    for (const LeftBehind& item : notRemoved)
        context.events.send(BuildEvent::leftBehind(item.path));
}

// A kept folder loses its owner's stamp, so no later start of the application takes it for a dead
// build's. One that still holds an attached volume keeps the stamp (and the path its volume's
// record names): a later start ejects that volume and removes the folder. Answers the folder's path.
QString keepForTheUser(const QString& work) {
    const QFileInfo folder(work);
    const QString kept = folder.dir().filePath(WorkFolderName::kept(folder.fileName()));
    if (kept == work ||
        ::rename(QFile::encodeName(work).constData(), QFile::encodeName(kept).constData()) != 0)
        return work;
    return kept;
}

BuildResult runSequence(BuildContext& context) {
    using namespace PreparationSteps;
    const BuildContext& c = context;
    runStep(context, BuildStep::prepare, [&] { prepare(c); });
    std::optional<BackgroundAhead> background;
    runStep(context, BuildStep::copyApp, [&] {
        background.emplace(c);
        copyApp(c);
    });
    runStep(context, BuildStep::background, [&] { background->finish(); });
    runStep(context, BuildStep::createImage, [&] { createImage(c); });
    runStep(context, BuildStep::mount, [&] { mount(c); });
    runStep(context, BuildStep::finderLayout, [&] { finderLayout(c); });
    runStep(context, BuildStep::detach, [&] { FinishingSteps::detach(context); });
    runStep(context, BuildStep::convert, [&] { FinishingSteps::convert(context); });

    // Decided only now, once the final image exists.
    const ExportSettings& settings = context.request.project.export_;
    const bool verifying = settings.verifyChecksum && settings.imageFormat != ImageFormatOption::readWrite;
    context.checksumVerified.reset();
    std::optional<FinishingSteps::MountTestAhead> testAhead;
    if (verifying) {
        runStep(context, BuildStep::verify, [&] {
            if (settings.mountTest)
                testAhead.emplace(context);
            FinishingSteps::verify(context);
        });
    } else {
        context.events.send(BuildEvent::skipped(BuildStep::verify));
    }

    context.mountTestReport.reset();
    if (settings.mountTest)
        context.mountTestReport = runStep(context, BuildStep::mountTest, [&] {
            return FinishingSteps::mountTest(context, testAhead ? &*testAhead : nullptr);
        });
    else
        context.events.send(BuildEvent::skipped(BuildStep::mountTest));

    return runStep(context, BuildStep::finish, [&] { return FinishingSteps::finish(context); });
}

} // namespace

BuildResult build(const BuildRequest& request, BuildEventStream& events,
                  const CancellationToken& cancellation) {
    return build(request, events, cancellation, BuildOperations::standard());
}

BuildResult build(const BuildRequest& request, BuildEventStream& events,
                  const CancellationToken& cancellation, const BuildOperations& operations) {
    const StreamEnd streamEnd(events);
    const auto start = std::chrono::steady_clock::now();
    BuildLog log(request.project.resolvedFileName());
    const VolumeNames names = VolumeNames::derive(request.project, request.appURL);
    if (names.sameNames())
        throw BuildError::sameNames();

    // In the user's private temporary folder: the work folder holds a copy of the user's app, and
    // a kept one stays there for as long as the user likes. Without that folder the work folder
    // has no place, and the first step says so.
    const std::optional<QString> temporary = platform::UserTemporaryFolder::path();
    const QString work =
        temporary ? *temporary + QLatin1Char('/') + WorkFolderName::forNewBuild() : QString();
    MountTracker mounts;
    BuildContext context{request, events, log, mounts, cancellation, operations, start, names};
    context.work = work;
    context.staging = work + QStringLiteral("/staging");
    context.mnt = work + QStringLiteral("/mnt");
    context.test = work + QStringLiteral("/test");
    context.rw = work + QStringLiteral("/rw.dmg");
    context.final = work + QStringLiteral("/final.dmg");

    BuildResult result;
    try {
        result = runSequence(context);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        bool cancelled = false;
        try {
            std::rethrow_exception(error);
        } catch (const CancellationError&) {
            cancelled = true;
        } catch (...) {
        }
        if (cancelled)
            context.logLine(localized("Canceled by user"));
        // A cancelled build never keeps its folder: nobody asked to look into it.
        const bool keep = request.keepWorkFolderOnFailure && !cancelled;
        const QList<LeftBehind> notRemoved = cleanup(work, mounts, keep);
        if (keep && notRemoved.isEmpty())
            context.work = keepForTheUser(work);
        reportWhatIsLeft(context, notRemoved, keep);
        log.save();
        events.finish();
        std::rethrow_exception(error);
    }
    reportWhatIsLeft(context, cleanup(work, mounts, false), false);
    result.logURL = log.save();
    events.finish();
    return result;
}

} // namespace vantle::DMGBuilder
