#pragma once

#include "DMGEngine/BuildEvent.h"
#include "DMGEngine/BuildEventStream.h"
#include "DMGEngine/BuildLog.h"
#include "DMGEngine/BuildOperations.h"
#include "DMGEngine/BuildRequest.h"
#include "DMGEngine/MountTestReport.h"
#include "DMGEngine/MountTracker.h"
#include "DMGEngine/ProcessRunner.h"
#include "DMGEngine/VolumeNames.h"
#include "Models/DMGProject.h"
#include "Platform/CancellationToken.h"

#include <QString>
#include <chrono>
#include <optional>

namespace vantle {

// Everything one build computes before its first step and every step body reads. It lives on the
// build's stack for the whole build.
struct BuildContext {
    const BuildRequest& request;
    BuildEventStream& events;
    BuildLog& log;
    MountTracker& mounts;
    const CancellationToken& cancellation;
    const BuildOperations& operations;
    std::chrono::steady_clock::time_point start;
    VolumeNames names;

    QString work{};    // "Vantle-<UUID>" in the user's private temporary folder; empty without one
    QString staging{}; // work/staging: what the volume will hold
    QString mnt{};     // work/mnt: where the read/write image is attached
    QString test{};    // work/test: where the mount test attaches the final image
    QString rw{};      // work/rw.dmg
    QString final{};   // work/final.dmg

    std::optional<bool> checksumVerified{};
    std::optional<MountTestReport> mountTestReport{};

    // A line for the user: sent as a log event, then appended to the build log.
    void logLine(const QString& text) const {
        events.send(BuildEvent::log(text));
        log.append(text);
    }

    // The output of every tool a step runs: "PERCENT:" lines become progress, other non-empty
    // lines (without a "MESSAGE:" prefix) log lines. Safe from any thread.
    void onToolLine(const QString& line) const;
    // Attaches the image at the mount point with the tool lines reported, tracking the mount point
    // from before the tool runs: a cancelled attach may have mounted the image. When the tool
    // answers that it did not attach, or never ran, the mount point is forgotten again, since a
    // force-eject of a folder that is not attached fails and the clean-up would then keep it.
    void attachTracked(const QString& image, const QString& mountPoint, bool readOnly) const;
    // The same with the tool's lines handed to `onLine`.
    void attachTracked(const QString& image, const QString& mountPoint, bool readOnly,
                       const ProcessRunner::LineHandler& onLine) const;

    ProcessRunner::LineHandler toolLines() const {
        return [this](const QString& line) { onToolLine(line); };
    }
};

} // namespace vantle
