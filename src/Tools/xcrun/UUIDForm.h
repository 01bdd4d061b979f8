#pragma once

#include <QString>

namespace vantle::xcrun {

// Whether `text` is a UUID in its plain 8-4-4-4-12 form with nothing around it, as the notary
// service writes submission and issuer ids. A submission id becomes part of a URL path and of
// log lines, so nothing else is ever passed on.
bool isUUID(const QString& text);

} // namespace vantle::xcrun
