#pragma once

#include "Platform/UserFolders.h"

#include <QString>

namespace vantle::platform {

// The path as people read it, with the home folder written as "~": "/home/ana/Desktop/Demo.dmg"
// becomes "~/Desktop/Demo.dmg" and the home folder itself "~". Only whole components count, so
// "/home/anabel" stays as it is when the home folder is "/home/ana". Any other path, a relative
// one, or a home folder that is the root or empty leaves the text unchanged. For display only:
// never hand the result to a file operation.
QString abbreviatedPath(const QString& path, const QString& home = UserFolders::home());

} // namespace vantle::platform
