#pragma once

#include <QByteArrayView>

namespace vantle::platform {

// Whether binary property-list bytes hold a dictionary key with a NUL character in it. The
// system's libplist aborts the process (a failed assertion, which nothing can catch) when such a
// key is read, so these bytes must be refused before libplist walks them. Bytes that are not a
// readable binary property list answer false: libplist refuses them itself.
bool binaryPropertyListHasKeyWithNul(QByteArrayView bytes);

} // namespace vantle::platform
