#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The target a symbolic link holds, as written in the link and never resolved. A copy must
// carry a link verbatim, and a Mac volume's "/Applications" link dangles on Linux and still
// counts; a resolved path (QFileInfo::symLinkTarget) would be wrong for both.
namespace vantle::platform::SymbolicLinkTarget {

// The bytes of the link at `path` as stored, whatever they are (not necessarily a valid name, nor
// of any encoding). Absent, with errno set, when `path` cannot be read or is no link (EINVAL):
// the link itself is read, never followed.
std::optional<QByteArray> read(const QByteArray& path);

// The same as text, for comparing with a target we wrote ("/Applications").
std::optional<QString> text(const QString& path);

} // namespace vantle::platform::SymbolicLinkTarget
