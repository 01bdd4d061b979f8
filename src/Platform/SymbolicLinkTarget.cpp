#include "Platform/SymbolicLinkTarget.h"

#include <QFile>
#include <unistd.h>

namespace vantle::platform::SymbolicLinkTarget {

std::optional<QByteArray> read(const QByteArray& path) {
    // The size lstat gives may be stale or zero (links in /proc), so the buffer grows until the
    // target fits with room to spare: a full buffer may mean a cut target.
    for (qsizetype size = 256;; size *= 2) {
        QByteArray target(size, '\0');
        const ssize_t length = ::readlink(path.constData(), target.data(), size_t(target.size()));
        if (length < 0)
            return std::nullopt;
        if (length < target.size()) {
            target.truncate(qsizetype(length));
            return target;
        }
    }
}

std::optional<QString> text(const QString& path) {
    const std::optional<QByteArray> target = read(QFile::encodeName(path));
    return target ? std::optional<QString>(QFile::decodeName(*target)) : std::nullopt;
}

} // namespace vantle::platform::SymbolicLinkTarget
