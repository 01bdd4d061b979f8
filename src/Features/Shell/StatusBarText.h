#pragma once

#include "DesignSystem/ColorToken.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>

namespace vantle {

struct DMGProject;
class ExportSession;

// What the status bar below every page says, worked out apart from its widget.
namespace StatusBarText {

// The facts of the open project, left to right: the app's name (or "No app"), its version
// (only with an app), the window size and the layer count. Dividers go between the app and the
// size and between the size and the layers.
struct ProjectFacts {
    QString appName;
    std::optional<QString> version;
    QString size;
    QString layers;
    bool operator==(const ProjectFacts&) const = default;
};
ProjectFacts projectFacts(const DMGProject& project);

// "640 × 400 pt": the fraction is cut off; a size no whole number holds shows as "—".
QString sizeText(double width, double height);

// The right side: the window's message, a running build with its step and percentage (written the
// way `locale` writes one), a build's end, the last export, or "Ready".
struct EngineStatus {
    enum class Kind { running, succeeded, failed, cancelled, message, lastExport, ready };
    Kind kind = Kind::ready;
    QString text;
    QString symbol; // empty: no symbol
    DS::ColorToken color = DS::ColorToken::secondaryText;
    std::optional<QString> percentage; // only while running with a known fraction
    bool operator==(const EngineStatus&) const = default;
};
EngineStatus engineStatus(const ExportSession* session, const std::optional<QString>& statusMessage,
                          const DMGProject* project, const QDateTime& now, const QLocale& locale = QLocale());

// "2 hours ago", "yesterday": `date` relative to `now`, in whole units, never in the future.
QString relativeDate(const QDateTime& date, const QDateTime& now);

} // namespace StatusBarText
} // namespace vantle
