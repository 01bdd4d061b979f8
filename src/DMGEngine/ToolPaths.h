#pragma once

#include <QString>

// The tools the engine runs, named by their paths on the Mac; the platform's tool locator maps
// each to the program actually started.
namespace vantle::ToolPaths {

inline const QString kHdiutil = QStringLiteral("/usr/bin/hdiutil");
inline const QString kDitto = QStringLiteral("/usr/bin/ditto");
inline const QString kCodesign = QStringLiteral("/usr/bin/codesign");

} // namespace vantle::ToolPaths
