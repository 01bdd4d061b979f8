#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>

// The information property list of an app bundle ("Contents/Info.plist"), XML or binary.
namespace vantle::InfoPlist {

using Strings = QHash<QString, QString>;

// The string values of the top-level dictionary. Values of any other type are left out: every
// key the system reads holds a string, and a value of another type counts as missing. None when
// the bytes are no property list or their top level is not a dictionary.
std::optional<Strings> parse(const QByteArray& bytes);

// parse() of the bundle's "Contents/Info.plist". None when it is missing, is not a regular file
// (a pipe or device there would block or never end) or is far larger than any real one.
std::optional<Strings> read(const QString& bundlePath);

} // namespace vantle::InfoPlist
