#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// Reading files of a bundle or volume that someone else made. A crafted image can hold a symbolic
// link where a folder or file is expected ("X.app", "Contents", "Info.plist", ".DS_Store") and so
// lead a reader out of the mount point; these functions never follow a link below the root.
namespace vantle::platform::ConfinedFile {

// The bytes of the regular file reached from `root` through `components` (plain names, none of
// them "." or ".."), each opened without following links. None when any step is a link, a
// folder step is no folder, the file is no regular file (a pipe or device would block or never
// end), or it is larger than `largest` bytes.
std::optional<QByteArray> read(const QString& root, const QStringList& components, qint64 largest);

// The first `count` bytes of the file that read() would read (all of it when it is shorter),
// refused on the same grounds; for telling what a file is from its first bytes without
// reading it whole.
std::optional<QByteArray> readStart(const QString& root, const QStringList& components, qsizetype count,
                                    qint64 largest);

// Whether the entry reached from `root` through `components` is a real folder (no link on the
// way, itself no link).
bool isFolder(const QString& root, const QStringList& components);

} // namespace vantle::platform::ConfinedFile
