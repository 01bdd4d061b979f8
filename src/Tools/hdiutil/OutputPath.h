#pragma once

#include <QString>

namespace vantle::hdiutil {

// Checks the image path a command is about to write: an existing file only with -ov, never a
// folder, and its folder must exist. Throws CommandError with the reason.
void checkOutputPath(const QString& path, bool overwrite);

} // namespace vantle::hdiutil
