#pragma once

#include "Platform/Error.h"
#include "Platform/TaskCrew.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vantle::ditto {

// A copy that could not be made: the message names the path and the reason.
class CopyError : public Error {
public:
    using Error::Error;
};

// Copies a file, a symbolic link or a folder tree the way the Mac's ditto does: a folder's
// contents go into the destination (created with its parents, merged when it exists),
// symbolic links stay links with their target bytes, and modes, access and modification
// times and extended attributes come along. Mac attributes ("user." on Linux) go through the
// platform's one mapping; others are copied as they are where the file system allows.
//
// An app rewritten while it is copied (a build of it finishing, an update) would leave a copy
// that mixes old and new files, some cut short, and nothing would say so (the Mac's ditto has
// the same hole). So each item's size, modification time, identity (device and inode) and change
// time are taken for the whole tree before anything is copied, again as each item is copied, and
// once more when the whole tree is copied: any change, and any item added or gone, fails the
// copy, naming the item. Taken only around each item's own copy, a file rewritten whole before
// the copy reached it would pass beside older files copied earlier. Identity and change time
// catch what keeps size and modification time: a file rewritten with its time put back (cp -p)
// or replaced by a rename (rsync -a).
//
// The tree is walked on the calling thread, in order, and each file is created there; a few
// threads then fill the files in (bytes, attributes, owner, mode, times) while the walk goes on.
// Folders get their own attributes, mode and times once every file is written.
class TreeCopy {
public:
    // Called with the source path of each file once it is copied; tests change the source there.
    // It runs on the copy's threads, one call at a time.
    using FileCopied = std::function<void(const QString& source)>;

    // Called once the whole tree has been looked at, before the first item is copied.
    using TreeLookedAt = std::function<void()>;

    TreeCopy() = default;
    explicit TreeCopy(FileCopied fileCopied, TreeLookedAt treeLookedAt = {});

    void copy(const QString& source, const QString& destination);

private:
    // An item of the source as it was when it was copied.
    struct SourceItem {
        QByteArray path;
        mode_t type;
        off_t size;
        struct timespec modified;
        dev_t device;
        ino_t inode;
        struct timespec changed; // set by the kernel on every change; no one can put it back
    };

    // A folder of the copy, waiting for its attributes, mode and times.
    struct CopiedFolder {
        QByteArray source;
        QByteArray destination;
        struct stat info;
    };
    struct CreatedFile;

    // Every item under `path` as it is now, in the order the copy walks them.
    static void lookAt(const QByteArray& path, std::vector<SourceItem>& items);
    static void lookInto(const QByteArray& folder, std::vector<SourceItem>& items);
    static SourceItem itemOf(const QByteArray& path, const struct stat& info);
    static bool sameItem(const SourceItem& a, const SourceItem& b);
    void checkSourceUnchanged(const std::vector<SourceItem>& before) const;
    void copyItem(const QByteArray& source, const QByteArray& destination, TaskCrew& crew);
    // Takes away what is in the way of a file or link about to be made; a folder there fails.
    static void makeRoom(const QByteArray& destination);
    std::shared_ptr<CreatedFile> createFile(const QByteArray& source, const QByteArray& destination,
                                            const struct stat& info);
    void fillFile(CreatedFile& file);
    void finishFolders();
    void copyAttributes(const QByteArray& source, const QByteArray& destination, bool isLink);
    void copyTimesAndMode(const QByteArray& destination, const struct stat& info, bool isLink);
    void copyTimesAndMode(int file, const QByteArray& destination, const struct stat& info);

    FileCopied m_fileCopied;
    TreeLookedAt m_treeLookedAt;
    std::mutex m_fileCopiedMutex;
    bool m_superuser = ::geteuid() == 0;
    std::vector<SourceItem> m_copied;
    std::vector<CopiedFolder> m_folders; // in the order they were created
};

} // namespace vantle::ditto
