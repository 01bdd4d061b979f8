#pragma once

#include <QString>
#include <optional>

// On the Mac an app is one item that a save or folder panel cannot step into. On Linux it is an
// ordinary folder named "….app" that every chooser opens like any other, so a file written "into a
// folder" may land inside the very app an export packages, which it must never change.
namespace vantle::platform::AppBundleFolder {

// Whether a folder's name makes it an app bundle: it ends in ".app" in any letter case.
bool hasAppName(const QString& name);

// The outermost app bundle on the way to `path` (the path itself included), once symbolic links
// are resolved: the resolved path of that folder, or none when no folder on the way is one. The
// path need not exist yet; the part of it that exists is resolved.
std::optional<QString> enclosing(const QString& path);

} // namespace vantle::platform::AppBundleFolder
