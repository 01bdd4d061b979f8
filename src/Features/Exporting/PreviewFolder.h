#pragma once

#include "Platform/CancellationToken.h"

#include <QString>
#include <QStringList>
#include <optional>

// Where the files of previews go, and how they go away again. On the Mac the system empties the
// temporary folder; here /tmp often lives in memory, and every preview of a real app costs its
// size there. So each run of the application keeps its previews (Finder-preview DMGs, Quick Look
// pictures) in a folder of its own inside "Vantle Previews", named after the process that owns
// it: its pid, the kernel's start time of that process and the boot it belongs to. The folder is
// removed when the run quits; a folder whose process is gone (a run that crashed or was killed)
// is removed by the next run, together with the volumes still attached from its images. A run
// still alive (a second Vantle) keeps its folder.
//
// Only folders named and placed as ours are touched, and removals never follow symbolic links.
namespace vantle::PreviewFolder {

// "Vantle Previews" in the user's private temporary folder. None when it cannot be made safely.
std::optional<QString> base();

// The folder of this run, made (0700) when missing. None when it cannot be made safely. Any
// thread.
std::optional<QString> ofThisRun();

// The folder name that marks a run of the process `pid` as it runs now; none when there is no such
// process.
std::optional<QString> runFolderName(qint64 pid);

// Whether `name` is a run folder's name whose process is no longer running. False for names that
// are not run folders'.
bool isAbandoned(const QString& name);

// Removes this run's folder with everything in it. Call it after the run's volumes were detached.
// True when nothing of it is left.
bool removeThisRun();

// Removes the folders of runs whose process is gone, after detaching (forced) every volume still
// attached from an image inside one: its mount folder and the tool's record go too. A volume that
// is still being attached by a live tool is left for the next run, with its run's folder. Stops
// early when cancelled.
// Answers the run folders removed. Takes as long as removing copies of apps takes: a worker thread.
QStringList removeAbandonedRuns(const CancellationToken& cancellation = CancellationToken());

} // namespace vantle::PreviewFolder
