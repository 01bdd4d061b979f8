#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <utility>

namespace vantle::test {

// A property list whose top-level dictionary holds `entries` (strings, integers, booleans,
// string lists), as XML or as binary.
QByteArray plistBytes(const QVariantMap& entries, bool binary);

// A binary property list ("bplist00") whose top-level dictionary holds `entries`, every key and
// value written as UTF-16 the way the Mac stores text outside ASCII, so a key may hold any
// character, U+0000 included, which libplist's own writer cannot make.
QByteArray binaryPlistOfStrings(const QList<std::pair<QString, QString>>& entries);

// Writes `bytes` to `path`, making the folders on the way. Returns whether it worked.
bool writeFile(const QString& path, const QByteArray& bytes);

// A folder at `path` with "Contents/Info.plist" holding `entries`. Returns whether it worked.
bool makeAppBundle(const QString& path, const QVariantMap& entries, bool binary = false);

} // namespace vantle::test
