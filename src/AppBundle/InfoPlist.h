#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// The information property list of an app bundle ("Contents/Info.plist"), XML or binary.
namespace vantle::InfoPlist {

using Strings = QHash<QString, QString>;

// Real information lists hold a few kilobytes; anything larger than this is not one, and a
// crafted bundle or volume cannot make a reader take in more.
inline constexpr qint64 kLargestSize = 16 * 1024 * 1024;

// The keys of the top-level dictionary the system reads; every one holds a string.
const QStringList& knownKeys();

// The string values of the known keys in the top-level dictionary. A key that is absent or holds
// another type is left out. None when the bytes are no property list, cost more to read than
// PropertyListReader allows, or their top level is not a dictionary.
std::optional<Strings> parse(const QByteArray& bytes);
// The same for the given keys of any property list whose top level is a dictionary (the image
// facts of "hdiutil imageinfo -plist", say).
std::optional<Strings> parse(const QByteArray& bytes, const QStringList& keys);

// parse() of the bundle's "Contents/Info.plist". None when it is missing, is not a regular file
// (a pipe or device there would block or never end), is far larger than any real one, or when
// "Contents" or "Info.plist" is a symbolic link: a link could lead out of the bundle to any file.
std::optional<Strings> read(const QString& bundlePath);

} // namespace vantle::InfoPlist
