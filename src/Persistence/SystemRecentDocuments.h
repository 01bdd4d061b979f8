#pragma once

#include <QString>
#include <QStringList>

namespace vantle::SystemRecentDocuments {

// The desktop's own list of recently used files ($XDG_DATA_HOME/recently-used.xbel).
QString standardFilePath();

// The local paths the list holds for one application, most recent first. A missing or
// malformed list gives what could be read before the fault, maybe nothing.
QStringList paths(const QString& xbelFile, const QString& applicationName);

// Puts the local file first in the list for the application: its bookmark is written anew with
// the time of now, every other program's bookmark is kept as it stands. A list that cannot be read
// whole is left untouched (false): it belongs to the whole desktop. Writes atomically.
bool note(const QString& xbelFile, const QString& path, const QString& applicationName);

// paths() of the standard list for this application ("Vantle").
QStringList projectPaths();

// note() in the standard list for this application ("Vantle").
bool noteProject(const QString& packagePath);

} // namespace vantle::SystemRecentDocuments
