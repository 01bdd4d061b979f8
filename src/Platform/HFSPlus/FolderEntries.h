#pragma once

#include <QByteArray>
#include <optional>
#include <vector>

namespace vantle::platform::hfsplus {

// The names in an open folder, "." and ".." left out, in the order the file system gives them;
// absent, with errno set, when the folder cannot be read. `folder` stays open and keeps its
// position: the listing reads through a duplicate.
std::optional<std::vector<QByteArray>> folderEntries(int folder);

} // namespace vantle::platform::hfsplus
