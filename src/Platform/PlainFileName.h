#pragma once

#include <QString>

namespace vantle::platform {

// Whether `name` is one plain file name: not empty, neither "." nor "..", and holding no "/" and
// no NUL. Joined to a folder, such a name always stays in that folder; a name read from a file
// anyone may have written must pass this before it is used as part of a path.
bool isPlainFileName(const QString& name);

} // namespace vantle::platform
