#pragma once

#include <QString>

// The version line of the Settings window: the version and the build number in brackets.
namespace vantle::AppVersion {

// "1.2 (7)" for version 1.2, build 7; a part that is missing reads "?".
QString line(const QString& version, const QString& build);

// This build's line: the project's version and its build number (-DVANTLE_BUILD_NUMBER, else the
// commit count of the checkout when it was built).
QString display();

} // namespace vantle::AppVersion
