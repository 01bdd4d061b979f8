#pragma once

#include "Features/Shell/FinderPreview/FinderVolumeLayout.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace vantle {

class FinderPreviewMounts;

// Shows a finished DMG the way a user's Mac would. Linux has no Finder and its file managers
// ignore ".DS_Store", so the mounted volume is shown in a window of ours drawn from what the
// image holds; the caller says how (the widget code passes its window).
namespace FinderPreview {

// What to do, on the GUI thread, once the outcome is known.
struct Presenter {
    // The image is attached read-only at `mountPoints` (the first one laid out): show it.
    std::function<void(const FinderVolumeLayout& layout, const QStringList& mountPoints)> showVolume;
    // The image could not be attached: hand the file itself to the desktop.
    std::function<void(const QString& file)> openFile;
};

// Attaches the image read-only with the disk-image tool ("attach", the path, "-readonly",
// "-plist", "-noverify"), at a mount point of the tool's choosing, on a worker. Every mount point
// the tool reports is recorded in `mounts` at once, so it is detached later whatever happens to
// the window; the layout of the first one is read on the worker and handed to `showVolume`. When
// the tool cannot run, fails, or reports no mount point, `openFile` gets the image instead.
// Never fails; returns at once. `mounts` must outlive the work (the shared registry does).
void open(const QString& image, FinderPreviewMounts& mounts, Presenter presenter);

// The "mount-point" of every "system-entities" entry of the tool's property-list output, in order;
// empty when the output is not such a list.
QStringList mountPointsOf(const QByteArray& attachOutput);

} // namespace FinderPreview

} // namespace vantle
