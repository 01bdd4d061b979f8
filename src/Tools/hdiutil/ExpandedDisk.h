#pragma once

class QTemporaryFile;

namespace vantle::hdiutil {

// Opens `file` as a new expanded disk in the user's private temporary folder, named so that a
// later tool removes it if this one is killed. Throws CommandError when it cannot be made.
void openExpandedDisk(QTemporaryFile& file);

} // namespace vantle::hdiutil
