#pragma once

#include <QString>

// Names for the large work files the disk-image tools write while they run (a new image growing
// beside its destination, an expanded disk in the temporary folder). A tool that is killed leaves
// them behind, and nothing else would ever remove them; so each carries the process owner stamp
// of the tool that made it, and a later tool removes those whose owner no longer runs.
namespace vantle::platform::OwnedWorkFile {

// A QTemporaryFile template for a hidden work file beside `path`:
// "<folder>/.<name>.<purpose>.<pid>-<start time>-<boot id>.XXXXXX". `purpose` is a word of letters.
QString besideTemplate(const QString& path, const QString& purpose);

// A QTemporaryFile template for an expanded disk in the temporary folder:
// "<tmp>/vantle-attach-<pid>-<start time>-<boot id>-XXXXXX.raw".
QString expandedDiskTemplate();

// Removes the work files named by the two templates above in `folder` (not below it) whose owner
// no longer runs on this machine; files of running owners, work files beside an image whose owner
// ran in another boot (maybe another machine sharing the folder), files of other users, names of
// other forms and anything that is not a regular file stay. Answers how many were removed.
int removeAbandoned(const QString& folder);

} // namespace vantle::platform::OwnedWorkFile
