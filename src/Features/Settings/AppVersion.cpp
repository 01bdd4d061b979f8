/*
 * Formats a version and a build number as one line, with "?" for an empty part: "1.2" and an empty
 * build give "1.2 (?)".
 */
#include "Features/Settings/AppVersion.h"

// VANTLE_BUILD_NUMBER, written by the build (cmake/BuildNumber.cmake).
#include "VantleBuildNumber.h"

namespace vantle::AppVersion {

QString line(const QString& version, const QString& build) {
    const auto shown = [](const QString& part) { return part.isEmpty() ? QStringLiteral("?") : part; };
    return shown(version) + QStringLiteral(" (") + shown(build) + QLatin1Char(')');
}

QString display() {
    return line(QStringLiteral(VANTLE_VERSION), QStringLiteral(VANTLE_BUILD_NUMBER));
}

} // namespace vantle::AppVersion
