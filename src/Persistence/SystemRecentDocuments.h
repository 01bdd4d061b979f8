#pragma once

#include <QString>
#include <QStringList>

namespace vantle::SystemRecentDocuments {

// The desktop's own list of recently used files ($XDG_DATA_HOME/recently-used.xbel).
QString standardFilePath();

// The local paths the list holds for one application, most recent first. A missing or
// malformed list gives what could be read before the fault, maybe nothing.
QStringList paths(const QString& xbelFile, const QString& applicationName);

// paths() of the standard list for this application ("Vantle").
QStringList projectPaths();

} // namespace vantle::SystemRecentDocuments
