#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace vantle::hdiutil {

// One image extracted into a mount folder.
struct Attachment {
    enum class State { Attaching, Attached };

    QString image;      // canonical path
    QString mountPoint; // canonical path
    bool readOnly = true;
    State state = State::Attaching;
    qint64 ownerPid = 0; // the process doing the attach; only meaningful while attaching
    QDateTime created;

    bool operator==(const Attachment&) const = default;
};

// The attachments of this user, one small record file per mount point in the user's state
// folder, so that separate hdiutil processes (concurrent builds) see each other's and a record
// outlives a crashed process: `detach -force` can still end it. Changes happen under a lock
// file that a dead process never holds.
class AttachmentRegistry {
public:
    // The default folder: $XDG_STATE_HOME/Vantle/hdiutil/attachments.
    AttachmentRegistry();
    explicit AttachmentRegistry(const QString& folder);

    // Records a new attachment in state Attaching. Throws CommandError when the mount point is
    // taken or the image is already attached read/write (or is attached at all and this one
    // would be read/write). A record left Attaching by a process that died is stale and yields.
    void claim(const Attachment& attachment);
    void markAttached(const QString& mountPoint);
    std::optional<Attachment> find(const QString& mountPoint) const;
    std::vector<Attachment> all() const;
    void release(const QString& mountPoint);

    const QString& folder() const { return m_folder; }
    static QString canonical(const QString& path);

private:
    QString recordPath(const QString& mountPoint) const;
    void write(const Attachment& attachment) const;
    std::vector<Attachment> readAll() const;

    QString m_folder;
};

} // namespace vantle::hdiutil
