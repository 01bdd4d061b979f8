#pragma once

#include <QStringList>

namespace vantle::xcrun {

// `xcrun stapler staple|validate PATH` (docs/tools.md). Returns the exit status.
int runStapler(const QStringList& arguments);

} // namespace vantle::xcrun
