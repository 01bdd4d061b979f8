#pragma once

#include <QString>

namespace vantle::platform {
class UserDefaults;
}

// The folder a file chooser opens in, remembered per purpose (apps, projects, pictures, disk
// images) under one user-defaults key each. An empty start folder would open Qt's chooser in the
// process's working folder, which means nothing to the user; so a chooser never used, or whose
// folder has gone since, opens in the home folder.
namespace vantle::platform::ChooserFolder {

// The remembered folder of `key` while it still exists (a remembered file stands for its
// folder); the home folder otherwise.
QString start(const UserDefaults& defaults, const QString& key);

// Remembers the folder that holds the chosen item, so the next chooser shows the item again. An
// empty or relative path is ignored.
void remember(UserDefaults& defaults, const QString& key, const QString& chosenPath);

} // namespace vantle::platform::ChooserFolder
