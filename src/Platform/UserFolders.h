#pragma once

#include <QString>

namespace vantle::platform::UserFolders {

// The freedesktop base directories. Each is read from the environment on every call (a
// relative value is ignored, as the base-directory rules say), so tests can point them at
// temporary folders.
QString home();
QString dataHome();   // $XDG_DATA_HOME, else ~/.local/share
QString configHome(); // $XDG_CONFIG_HOME, else ~/.config
QString stateHome();  // $XDG_STATE_HOME, else ~/.local/state
QString cacheHome();  // $XDG_CACHE_HOME, else ~/.cache

// Where the Mac keeps "Application Support" and "Logs" for a user, as Linux folders.
QString applicationSupport(); // dataHome()
QString logs();               // stateHome()

} // namespace vantle::platform::UserFolders
