#pragma once

#include "Platform/CancellationToken.h"

#include <QStringList>

// The work folders that builds of dead runs left in the user's temporary folder (see
// WorkFolderName): a run killed or crashed in the middle of a build leaves a copy of the app and
// its images there, often gigabytes, that nothing but this removes.
namespace vantle::AbandonedWorkFolders {

// Removes each work folder whose build's process is gone, after force-detaching every volume still
// attached inside it (its record goes too); never deletes through a volume that stays attached.
// A folder where a live tool is still attaching an image stays for a later start. Folders kept for
// the user and those of live builds are never touched. Stops early when cancelled. The start of
// the application and every export ask; while one sweep of this process runs, another does nothing.
// Answers the folders removed. Takes as long as removing copies of apps takes: a worker thread.
QStringList remove(const CancellationToken& cancellation = CancellationToken());

} // namespace vantle::AbandonedWorkFolders
