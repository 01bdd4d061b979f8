#pragma once

#include "Persistence/AssetLibrary.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// What the library pages make of files handed to them for the picture library.
namespace vantle::LibraryImport {

// The line naming the files an import could not add: "Could not import: " and their file names
// joined with ", " (those that are no readable picture, those that could not be stored, then
// `refused`), followed by why the library could not store them; empty when there are none.
QString failureLine(const AssetLibrary::Added& notAdded, const QStringList& refused = {});

// A drop on a library page split into what can be imported and what cannot: only files on this
// computer are read (a remote address would be fetched on the GUI thread, or not at all).
struct DroppedFiles {
    QStringList paths;   // the local files, in the order dropped
    QStringList refused; // how the others are named in the failure line, in the order dropped
};
DroppedFiles droppedFiles(const QList<QUrl>& urls);

} // namespace vantle::LibraryImport
