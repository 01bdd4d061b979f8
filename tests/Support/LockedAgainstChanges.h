#pragma once

#include <QString>

namespace vantle::test {

// Locks a file against every change for the lifetime of the object: its inode is marked
// immutable, so nobody, the superuser included, may write it, rename over it or link it. Only the
// superuser may set the mark, on a file system that keeps inode flags (ext4, tmpfs); a test
// without it skips.
class LockedAgainstChanges {
public:
    explicit LockedAgainstChanges(const QString& path);
    ~LockedAgainstChanges();
    LockedAgainstChanges(const LockedAgainstChanges&) = delete;
    LockedAgainstChanges& operator=(const LockedAgainstChanges&) = delete;

    bool locked() const { return m_locked; }

private:
    QString m_path;
    bool m_locked = false;
};

} // namespace vantle::test
