#pragma once

#include <QStringList>

namespace vantle::xcrun {

// `xcrun notarytool …` with an App Store Connect API key against the notary service's public
// web API: store-credentials, history, submit, wait and log (docs/tools.md). Returns the exit
// status; failures are one line on standard error.
int runNotarytool(const QStringList& arguments);

} // namespace vantle::xcrun
