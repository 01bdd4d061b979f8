#pragma once

#include <QByteArray>
#include <optional>
#include <vector>

// Listing a folder that someone else filled (an app, a volume, a build's work folder). A listing
// that stops early must not pass for a complete one: a clean-up would leave items behind unsaid,
// a copy would silently miss them. So every failure is reported, with errno set.
namespace vantle::platform::FolderListing {

// The names in an open folder, "." and ".." left out, in the order the file system gives them,
// as the bytes the file system holds; absent, with errno set, when the folder cannot be read to
// its end. `folder` stays open: the listing reads through a duplicate, from the start.
std::optional<std::vector<QByteArray>> names(int folder);

// The same for the folder at `path`. A symbolic link there is not followed: a link to a folder
// is an entry of its own folder, never a way into another (absent, errno ELOOP or ENOTDIR).
std::optional<std::vector<QByteArray>> names(const QByteArray& path);

} // namespace vantle::platform::FolderListing
