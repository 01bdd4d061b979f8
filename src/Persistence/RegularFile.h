#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace vantle::RegularFile {

// The largest file the libraries and packages read whole: templates carry their pictures as
// Base64, so they may be large, but never this large.
inline constexpr qint64 kMaxReadBytes = 512ll * 1024 * 1024;

// Whether the path names a regular file itself, not a symbolic link to one.
bool exists(const QString& path);

// The whole content of a regular file, or none when the path is missing, is a folder, a device
// or a symbolic link, cannot be read, or holds more than `maxBytes`. A link is never followed:
// a name in a package or library must not lead to a file somewhere else.
std::optional<QByteArray> read(const QString& path, qint64 maxBytes = kMaxReadBytes);

// The first `count` bytes of the file read() would read, refused on the same grounds.
std::optional<QByteArray> readStart(const QString& path, qsizetype count, qint64 maxBytes = kMaxReadBytes);

} // namespace vantle::RegularFile
