#pragma once

#include "Platform/ProcessOwner.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace vantle::hdiutil {

// One image extracted into a mount folder.
struct Attachment {
    // WrittenBack: a detach has written the folder back into the image and is emptying it; a
    // detach run again after an interruption only finishes the emptying, never writes back what
    // is left of the folder.
    enum class State { Attaching, Attached, WrittenBack };

    QString image;      // canonical path
    QString mountPoint; // canonical path
    bool readOnly = true;
    State state = State::Attaching;
    qint64 ownerPID = 0;        // the process doing the attach; only meaningful while attaching
    quint64 ownerStartTime = 0; // its start time; 0 in records of older tools
    QString ownerBootID;        // the boot it ran in; empty in records of older tools
    // The application the attachment was made for, when it named itself in
    // VANTLE_ATTACHMENT_OWNER: the attachment ends with it. Pid 0 for an attach run from a shell
    // or a script, whose attachment lasts until it is detached, as on a Mac.
    platform::ProcessOwner requester;
    // A read-only attachment's extracted tree as attach left it, to tell at detach whether it
    // was changed (see TreeFingerprint).
    QByteArray treeFingerprint;
    QDateTime created;

    // Whether nobody can still be working with it: the attach stopped half-way, or the
    // application it was made for is gone, whatever the state.
    bool isStale() const;
    // Whether ending it would lose what only its folder holds: a read/write attachment, fully
    // attached and not yet written back, whose image is still there.
    bool holdsChanges() const;
    // Whether the process doing the attach still runs (only by its pid in records of older tools).
    bool attacherRuns() const;

    bool operator==(const Attachment&) const = default;
};

// The attachments of this user, one small record file per mount point in the user's state
// folder, so that separate hdiutil processes (concurrent builds) see each other's and a record
// outlives a crashed process: `detach -force` can still end it. Changes happen under a lock
// file that a dead process never holds; when the lock cannot be made at all (a full disk, no
// permission) that is said at once.
class AttachmentRegistry {
public:
    // The default folder: $XDG_STATE_HOME/Vantle/hdiutil/attachments.
    AttachmentRegistry();
    explicit AttachmentRegistry(const QString& folder);

    // Records a new attachment in state Attaching. Throws CommandError when the mount point is
    // taken or the image is already attached read/write (or is attached at all and this one
    // would be read/write). A stale record yields unless it holds changes: those stay until
    // "detach" writes them back, and keep their mount point and image taken meanwhile.
    void claim(const Attachment& attachment);
    void markAttached(const QString& mountPoint, const QByteArray& treeFingerprint = {});
    void markWrittenBack(const QString& mountPoint);
    std::optional<Attachment> find(const QString& mountPoint) const;
    std::vector<Attachment> all() const;
    void release(const QString& mountPoint);
    // Removes what writers killed in the middle of a record left: every record is written to a
    // temporary file and put in place under the registry's lock, so under the lock any file but a
    // record and the lock itself is one of those.
    void removeUnfinishedRecords();
    // Ends the stale attachments that hold nothing left to keep (read-only ones, ones attaching or
    // already written back, ones whose image is gone): their mount folder is emptied (and removed
    // when the tool chose it) and their record goes. A stale read/write attachment whose image
    // remains keeps its record, so "detach" can still write it back. Answers the attachments
    // ended.
    std::vector<Attachment> endStale();

    const QString& folder() const { return m_folder; }
    static QString canonical(const QString& path);

private:
    QString recordPath(const QString& mountPoint) const;
    void write(const Attachment& attachment) const;
    void setState(const QString& mountPoint, Attachment::State state, const QByteArray* treeFingerprint);
    std::vector<Attachment> readAll() const;

    QString m_folder;
};

} // namespace vantle::hdiutil
