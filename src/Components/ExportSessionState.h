#pragma once

#include "DMGEngine/BuildResult.h"
#include "DMGEngine/BuildStep.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace vantle {

// What the build panels show of one export session, as one value: the session's published fields
// at one moment. The session fills it; the panels only read it.
struct ExportSessionState {
    enum class Purpose { export_, finderPreview };
    enum class Phase { running, succeeded, cancelled, failed };

    Purpose purpose = Purpose::export_;
    QString fileName; // the output file's own name, with its extension
    QDateTime startedAt;
    QList<BuildStep> plannedSteps;

    Phase phase = Phase::running;
    QString failureMessage; // the message of a failed run
    BuildStep step = BuildStep::prepare;
    QSet<BuildStep> completed;
    QSet<BuildStep> skipped;
    std::optional<double> progress; // of the current step; none is indeterminate
    QStringList log;
    std::optional<BuildResult> result; // only after success
    std::optional<QDateTime> finishedAt;
    // Where the work folder was left when a failed build kept it for inspection; none when it was
    // removed (always after success or cancellation).
    std::optional<QString> keptWorkFolder;
    // What the build's clean-up could not remove (files, folders, volumes it could not eject).
    QStringList leftBehind;

    // The share of the planned steps done (the engine's overallFraction rule).
    std::optional<double> overallFraction() const;
};

} // namespace vantle
