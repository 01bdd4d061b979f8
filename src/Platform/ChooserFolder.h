#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace vantle::platform {
class UserDefaults;
}

// The folder a file chooser opens in, remembered per purpose (apps, projects, pictures, disk
// images) under one user-defaults key each. An empty start folder would open Qt's chooser in the
// process's working folder, which means nothing to the user; so a chooser never used, or whose
// folder has gone since, opens in the home folder.
namespace vantle::platform::ChooserFolder {

// The remembered folder of `key` while it still exists (a remembered file stands for its
// folder), or the folder beside the app bundle it lies in; the home folder otherwise.
QString start(const UserDefaults& defaults, const QString& key);

// Remembers the folder that holds the chosen item, so the next chooser shows the item again. An
// empty or relative path is ignored.
void remember(UserDefaults& defaults, const QString& key, const QString& chosenPath);

// Shows a folder chooser opening in the given folder; the chosen folder, or none when cancelled.
using FolderPick = std::function<std::optional<QString>(const QString& start)>;
// Tells the user why a choice was refused: a message and an informative text.
using Refusal = std::function<void(const QString& message, const QString& informativeText)>;

// A folder for files we write, never an app bundle or a folder inside one (see AppBundleFolder):
// asks `pick`, starting in `start`, until the user cancels or chooses such a folder; each choice
// of an app is refused through `refuse`, and the chooser opens again beside that app.
std::optional<QString> chooseFolderOutsideApps(const QString& start, const FolderPick& pick,
                                               const Refusal& refuse);

} // namespace vantle::platform::ChooserFolder
