#pragma once

#include <QString>
#include <functional>

class QDBusConnection;

namespace vantle::platform::desktop {

// Opens a folder with the desktop's default handler.
using FolderOpener = std::function<void(const QString& folder)>;

// Shows the file at `path` selected in a window of the desktop's file manager, through the
// freedesktop file manager interface (org.freedesktop.FileManager1.ShowItems) on `bus`. Where no
// file manager takes the call (no bus, no such service, an error reply, no reply in time)
// `openFolder` opens the folder that holds the file instead. Returns at once: the call never
// blocks the GUI thread, and the fallback runs on a later turn of its event loop.
void revealInFileManager(const QString& path, const QDBusConnection& bus, FolderOpener openFolder);

// The same on the session bus, with the folder opened through QDesktopServices.
void revealInFileManager(const QString& path);

} // namespace vantle::platform::desktop
