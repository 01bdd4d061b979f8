#include "Support/TmpfsFolder.h"

#include <QFile>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace vantle::test {

namespace {

bool isTmpfs(const QString& folder) {
    struct statfs status {};
    return ::statfs(QFile::encodeName(folder).constData(), &status) == 0 && status.f_type == TMPFS_MAGIC;
}

} // namespace

TmpfsFolder::TmpfsFolder() {
    // The test main points the XDG folders elsewhere: the runtime folder is looked for by the uid.
    for (const QString& candidate :
         {QStringLiteral("/dev/shm"), QString(QStringLiteral("/run/user/") + QString::number(::getuid()))}) {
        if (!isTmpfs(candidate))
            continue;
        auto folder = std::make_unique<QTemporaryDir>(candidate + QStringLiteral("/vantle-test-XXXXXX"));
        if (folder->isValid()) {
            m_path = folder->path();
            m_folder = std::move(folder);
            return;
        }
    }
    m_mountParent = std::make_unique<QTemporaryDir>();
    m_disk =
        std::make_unique<SmallDisk>(m_mountParent->filePath(QStringLiteral("tmpfs")), QStringLiteral("1m"));
    if (m_disk->mounted())
        m_path = m_mountParent->filePath(QStringLiteral("tmpfs"));
}

TmpfsFolder::~TmpfsFolder() = default;

} // namespace vantle::test
