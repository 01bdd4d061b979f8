#pragma once

#include <QString>

// The tools the engine and the services above it run, named by their paths on the Mac; the platform's tool
// locator maps each to the program actually started.
namespace vantle::ToolPaths {

inline const QString kHdiutil = QStringLiteral("/usr/bin/hdiutil");
inline const QString kDitto = QStringLiteral("/usr/bin/ditto");
inline const QString kCodesign = QStringLiteral("/usr/bin/codesign");
inline const QString kSpctl = QStringLiteral("/usr/sbin/spctl");
inline const QString kSecurity = QStringLiteral("/usr/bin/security");
inline const QString kXcrun = QStringLiteral("/usr/bin/xcrun");

} // namespace vantle::ToolPaths
