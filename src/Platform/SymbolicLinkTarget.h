#pragma once

#include <QString>
#include <optional>

namespace vantle::platform {

// The target a symbolic link holds, as written in the link and never resolved (a Mac volume's
// "/Applications" link dangles on Linux and still counts); none when `path` is no link or cannot
// be read.
std::optional<QString> symbolicLinkTarget(const QString& path);

} // namespace vantle::platform
