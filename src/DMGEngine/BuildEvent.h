#pragma once

#include "DMGEngine/BuildStep.h"

#include <QString>
#include <optional>

namespace vantle {

// One report of a running build to its caller.
class BuildEvent {
public:
    enum class Kind {
        step,           // this step starts now
        progress,       // progress of the current step; none is indeterminate
        log,            // one line for the user's log view
        skipped,        // this step does not run in this build (only verify and mountTest)
        keptWorkFolder, // the failed build kept its work folder, at this path, as asked
        leftBehind,     // the clean-up could not remove the item at this path (or eject its volume)
    };

    static BuildEvent step(BuildStep step) { return BuildEvent(Kind::step, step, std::nullopt, {}); }
    static BuildEvent progress(std::optional<double> fraction) {
        return BuildEvent(Kind::progress, BuildStep::prepare, fraction, {});
    }
    static BuildEvent log(const QString& text) {
        return BuildEvent(Kind::log, BuildStep::prepare, std::nullopt, text);
    }
    static BuildEvent skipped(BuildStep step) { return BuildEvent(Kind::skipped, step, std::nullopt, {}); }
    static BuildEvent keptWorkFolder(const QString& path) {
        return BuildEvent(Kind::keptWorkFolder, BuildStep::prepare, std::nullopt, path);
    }
    static BuildEvent leftBehind(const QString& path) {
        return BuildEvent(Kind::leftBehind, BuildStep::prepare, std::nullopt, path);
    }

    Kind kind() const { return m_kind; }
    // The step of a step or skipped event.
    BuildStep buildStep() const { return m_step; }
    // The fraction (0 to 1) of a progress event; none when indeterminate.
    std::optional<double> fraction() const { return m_fraction; }
    // The line of a log event; the path of a keptWorkFolder or leftBehind event.
    const QString& text() const { return m_text; }

    bool operator==(const BuildEvent&) const = default;

private:
    BuildEvent(Kind kind, BuildStep step, std::optional<double> fraction, QString text)
        : m_kind(kind), m_step(step), m_fraction(fraction), m_text(std::move(text)) {}

    Kind m_kind;
    BuildStep m_step;
    std::optional<double> m_fraction;
    QString m_text;
};

} // namespace vantle
