/*
 * Builds each reason an export cannot start, pairing a kind that callers can branch on with a
 * localized sentence to show.
 */
#include "Features/Exporting/ExportPlannerProblem.h"

#include "Platform/Localization.h"

namespace vantle::ExportPlanner {

Problem::Problem(Kind kind, const QString& appFileName, const QString& message)
    : Error(message), m_kind(kind), m_appFileName(appFileName) {}

Problem Problem::appMissing(const QString& appFileName) {
    // The name goes in after the lookup, so the text is looked up with its placeholder, whatever
    // the app is called.
    return Problem(Kind::appMissing, appFileName,
                   localized("“%1” is no longer where it was. Relink the app first.").arg(appFileName));
}

Problem Problem::noApp() {
    return Problem(Kind::noApp, {}, localized("Choose the app to package first."));
}

Problem Problem::outputInsideApp(const QString& appFileName) {
    return Problem(
        Kind::outputInsideApp, appFileName,
        localized("The DMG can’t be saved inside “%1”. Choose a folder outside the app.").arg(appFileName));
}

} // namespace vantle::ExportPlanner
