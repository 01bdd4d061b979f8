#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

namespace vantle::test {

// A property list whose top-level dictionary holds `entries` (strings, integers, booleans,
// string lists), as XML or as binary.
QByteArray plistBytes(const QVariantMap& entries, bool binary);

// Writes `bytes` to `path`, making the folders on the way. Returns whether it worked.
bool writeFile(const QString& path, const QByteArray& bytes);

// A folder at `path` with "Contents/Info.plist" holding `entries`. Returns whether it worked.
bool makeAppBundle(const QString& path, const QVariantMap& entries, bool binary = false);

} // namespace vantle::test
