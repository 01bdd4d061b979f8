#include "Features/Shell/StatusBarText.h"

#include "DMGEngine/BuildStep.h"
#include "Features/Exporting/ExportSession.h"
#include "Models/DMGProject.h"
#include "Platform/LocalePercent.h"
#include "Platform/Localization.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace vantle::StatusBarText {

namespace {

// A size from a file may be NaN, infinite or beyond any whole number; it must never stop the bar.
std::optional<long long> wholePoints(double value) {
    if (!std::isfinite(value) || std::fabs(value) >= 9.0e15)
        return std::nullopt;
    return static_cast<long long>(std::trunc(value));
}

} // namespace

QString sizeText(double width, double height) {
    const auto w = wholePoints(width);
    const auto h = wholePoints(height);
    if (!w || !h)
        return QStringLiteral("—");
    return localized("%1 × %2 pt").arg(*w).arg(*h);
}

ProjectFacts projectFacts(const DMGProject& project) {
    ProjectFacts facts;
    if (project.app) {
        facts.appName = project.app->name;
        facts.version = project.app->versionLabel();
    } else {
        facts.appName = localized("No app");
    }
    facts.size = sizeText(project.window.width, project.window.height);
    facts.layers = localized("%1 layers").arg(project.layers.size());
    return facts;
}

QString relativeDate(const QDateTime& date, const QDateTime& now) {
    const qint64 seconds = std::max<qint64>(0, date.secsTo(now));
    const auto ago = [](qint64 count, const char* one, const char* many) {
        return count == 1 ? localized(one) : localized(many).arg(count);
    };
    if (seconds < 60)
        return localized("now");
    if (seconds < 3600)
        return ago(seconds / 60, "1 minute ago", "%1 minutes ago");
    if (seconds < 86400)
        return ago(seconds / 3600, "1 hour ago", "%1 hours ago");
    const qint64 days = seconds / 86400;
    if (days == 1)
        return localized("yesterday");
    if (days < 7)
        return localized("%1 days ago").arg(days);
    if (days < 30)
        return ago(days / 7, "last week", "%1 weeks ago");
    if (days < 365)
        return ago(days / 30, "last month", "%1 months ago");
    return ago(days / 365, "last year", "%1 years ago");
}

EngineStatus engineStatus(const ExportSession* session, const std::optional<QString>& statusMessage,
                          const DMGProject* project, const QDateTime& now, const QLocale& locale) {
    using Kind = EngineStatus::Kind;
    // The window clears its message whenever it takes a session on, so a message present was said
    // after the session's line: it is the news, also while a build runs (a start refused because
    // of it), and the line comes back when the message goes.
    if (statusMessage)
        return {Kind::message, *statusMessage, {}, DS::ColorToken::secondaryText, std::nullopt};
    if (session) {
        switch (session->phase().kind()) {
        case ExportSession::Phase::Kind::running: {
            EngineStatus status{Kind::running,
                                localized("%1…").arg(title(session->step())),
                                {},
                                DS::ColorToken::secondaryText,
                                std::nullopt};
            if (const auto fraction = session->overallFraction(); fraction && std::isfinite(*fraction))
                status.percentage = localePercent(*fraction, locale);
            return status;
        }
        case ExportSession::Phase::Kind::succeeded:
            return {Kind::succeeded,
                    session->purpose() == ExportSession::Purpose::finderPreview
                        ? localized("Opened in Finder")
                        : localized("Exported %1").arg(session->fileName()),
                    QStringLiteral("checkmark.circle.fill"), DS::ColorToken::success, std::nullopt};
        case ExportSession::Phase::Kind::failed:
            return {Kind::failed, localized("Export failed"), QStringLiteral("xmark.octagon.fill"),
                    DS::ColorToken::danger, std::nullopt};
        case ExportSession::Phase::Kind::cancelled:
            return {Kind::cancelled, localized("Canceled"), QStringLiteral("stop.circle"),
                    DS::ColorToken::secondaryText, std::nullopt};
        }
    }
    if (project && project->lastExport)
        return {Kind::lastExport,
                localized("Last export %1").arg(relativeDate(project->lastExport->date, now)),
                QStringLiteral("clock"), DS::ColorToken::secondaryText, std::nullopt};
    return {Kind::ready, localized("Ready"), {}, DS::ColorToken::secondaryText, std::nullopt};
}

} // namespace vantle::StatusBarText
