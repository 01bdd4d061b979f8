#include "SmallDisk.h"

#include <QDir>
#include <QProcess>
#include <unistd.h>

namespace vantle::test {

SmallDisk::SmallDisk(const QString& folder, const QString& size) : m_folder(folder) {
    QDir().mkpath(folder);
    m_mounted = ::getuid() == 0 &&
                QProcess::execute(QStringLiteral("mount"),
                                  {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                   QStringLiteral("size=") + size, QStringLiteral("tmpfs"), folder}) == 0;
}

SmallDisk::~SmallDisk() {
    if (m_mounted)
        QProcess::execute(QStringLiteral("umount"), {m_folder});
}

} // namespace vantle::test
