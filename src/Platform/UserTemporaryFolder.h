#pragma once

#include <QString>
#include <optional>

namespace vantle::platform::UserTemporaryFolder {

// The Mac gives every user a private temporary folder; Linux has only the shared /tmp, where a
// file with a predictable name can be planted or replaced by another user. This folder stands in
// for the Mac's: "vantle-<uid>" in the temporary folder, mode 0700, owned by this user and a real
// folder, not a symbolic link (checked with lstat, so a planted link is refused, not followed).

// The folder, created when missing and tightened to 0700 when it is ours but wider. None when it
// cannot be made or something that is not ours (another user's folder, a link, a file) sits there.
std::optional<QString> path();

// `name` below path(), created with its intermediate folders (each made 0700). None when the
// base is refused, the name is not a plain relative path inside it, or a folder cannot be made.
std::optional<QString> subfolder(const QString& name);

} // namespace vantle::platform::UserTemporaryFolder
