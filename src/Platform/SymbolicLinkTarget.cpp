#include "Platform/SymbolicLinkTarget.h"

#include <QFile>
#include <filesystem>
#include <system_error>

namespace vantle::platform {

std::optional<QString> symbolicLinkTarget(const QString& path) {
    std::error_code error;
    const std::filesystem::path target =
        std::filesystem::read_symlink(std::filesystem::path(QFile::encodeName(path).toStdString()), error);
    if (error)
        return std::nullopt;
    return QFile::decodeName(QByteArray::fromStdString(target.native()));
}

} // namespace vantle::platform
