#pragma once

#include <QString>

namespace vantle::hdiutil::MountFolder {

// A new empty folder for an attach that names no mount point: under the user's runtime folder
// (else the temporary folder), with a random name; never a path built from the volume's name.
QString create();
// Whether `path` is a folder create() made (so it goes with the attachment).
bool isChosenByTool(const QString& path);
// Whether the folder holds nothing, dot files included; false when it cannot be read to its end.
bool isEmpty(const QString& path);
// Leaves the folder present, empty and writable by its owner. Folders extracted from a volume
// may lack write permission (a read-only attachment's all do, its mount folder too), so they
// are opened up first; symbolic links are removed, never followed.
bool empty(const QString& path);

} // namespace vantle::hdiutil::MountFolder
