#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Names for the large work files the disk-image tools write while they run (a new image growing
// beside its destination, an expanded disk in the temporary folder). A tool that is killed leaves
// them behind, and nothing else would ever remove them; so each carries the process owner stamp
// of the tool that made it, and a later tool removes those whose owner no longer runs.
namespace vantle::platform::OwnedWorkFile {

// A QTemporaryFile template for a hidden work file beside `path`:
// "<folder>/.<name>.<purpose>.<pid>-<start time>-<boot id>.XXXXXX". `purpose` is a word of letters.
QString besideTemplate(const QString& path, const QString& purpose);

// The folder expanded disks go into: the user's private temporary folder (UserTemporaryFolder),
// since an expanded disk holds a whole volume another user must not read. None when it is refused.
std::optional<QString> expandedDiskFolder();

// A QTemporaryFile template for an expanded disk in `folder`:
// "<folder>/vantle-attach-<pid>-<start time>-<boot id>-XXXXXX.raw".
QString expandedDiskTemplate(const QString& folder);

// While it lives, notes that this process makes work files in `folder` (beside the image it
// writes there), so that if it is killed they are found by the next tool or start of the
// application, not only by the next tool that writes into that same folder. The note is a
// symbolic link in the user's state folder named with the owner stamp; it goes with the object.
class FolderNote {
public:
    explicit FolderNote(const QString& folder);
    ~FolderNote();
    FolderNote(const FolderNote&) = delete;
    FolderNote& operator=(const FolderNote&) = delete;

private:
    QByteArray m_note;
};

// For each folder note whose owner no longer runs: removeAbandoned(its folder), then the note.
void removeAbandonedInNotedFolders();

// Removes the work files named by the two templates above in `folder` (not below it) whose owner
// no longer runs on this machine; files of running owners, work files beside an image whose owner
// ran in another boot (maybe another machine sharing the folder), files of other users, names of
// other forms and anything that is not a regular file stay. Answers how many were removed.
int removeAbandoned(const QString& folder);

} // namespace vantle::platform::OwnedWorkFile
