#pragma once

#include <QByteArray>
#include <plist/plist.h>

namespace vantle::platform::PropertyListData {

// The bytes of a libplist tree as an XML or a binary ("bplist00") property list; empty when
// libplist could not write it. The tree stays the caller's.
QByteArray xml(plist_t root);
QByteArray binary(plist_t root);

} // namespace vantle::platform::PropertyListData
