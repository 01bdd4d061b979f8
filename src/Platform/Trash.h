#pragma once

#include <QString>

namespace vantle::platform::Trash {

struct Outcome {
    QString trashedPath; // where the item now lies in the trash; empty on failure
    QString error;       // why it could not be moved; empty on success
    bool succeeded() const { return error.isEmpty(); }
};

// Moves a file, folder or symbolic link (never its target) to the user's trash as the
// freedesktop.org trash rules say: the home trash in $XDG_DATA_HOME/Trash, created when
// missing, or the trash at the top of the item's own file system when the item lives on
// another one. The item is renamed, never copied, so a failure leaves it where it was.
Outcome moveToTrash(const QString& path);

} // namespace vantle::platform::Trash
