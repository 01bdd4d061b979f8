#pragma once

#include "Support/SmallDisk.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace vantle::test {

// An empty folder on a tmpfs for the object's lifetime, where a sparse file may be far longer
// than ext4 allows (16 TiB) while taking no room: one below /dev/shm or the user's runtime
// folder when either is a tmpfs, else, for the superuser, a tmpfs mounted for it. Without any,
// path() is empty and the test skips.
class TmpfsFolder {
public:
    TmpfsFolder();
    ~TmpfsFolder();
    TmpfsFolder(const TmpfsFolder&) = delete;
    TmpfsFolder& operator=(const TmpfsFolder&) = delete;

    QString path() const { return m_path; }

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<QTemporaryDir> m_mountParent;
    std::unique_ptr<SmallDisk> m_disk; // unmounted before its parent folder goes
    QString m_path;
};

} // namespace vantle::test
