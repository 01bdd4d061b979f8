#pragma once

#include <QString>

namespace vantle::platform {

// The most bytes a file name holds on Linux (and on the Mac's file systems): a longer one
// cannot be created.
inline constexpr qsizetype kLongestFileNameBytes = 255;

// Whether `name` is one plain file name: not empty, neither "." nor "..", and holding no "/" and
// no NUL. Joined to a folder, such a name always stays in that folder; a name read from a file
// anyone may have written must pass this before it is used as part of a path.
bool isPlainFileName(const QString& name);

// `name` followed by `suffix` as one plain file name for a file we write, however long the
// project or app name it is made from: every "/" and NUL of `name` becomes "-", and `name` is
// shortened at its end, never inside a character, until the whole holds at most
// kLongestFileNameBytes bytes of UTF-8. `suffix` (".dmg", " Preview.png") is kept whole; it is
// plain and short, and not empty when `name` may be empty, "." or "..".
QString plainFileName(QString name, const QString& suffix);

} // namespace vantle::platform
