#pragma once

#include "DMGEngine/ProcessRunner.h"
#include "Platform/CancellationToken.h"

#include <QString>
#include <chrono>
#include <functional>
#include <optional>

namespace vantle {
class MountTracker;
struct MountTestReport;
} // namespace vantle

// Operations on one disk image or volume, apart from the build's step sequence. The tools run
// through ProcessRunner, on the calling thread; `onLine` receives their output lines.
namespace vantle::DMGBuilder {

// Creates the mount point folder (an existing one is fine; a failure throws FileSystemError)
// and attaches the image there read-only or read/write. A non-zero exit throws ProcessError.
void attach(const QString& image, const QString& mountPoint, bool readOnly,
            const ProcessRunner::LineHandler& onLine, const CancellationToken& cancellation);

// The same, recording the mount point in `mounts` before the tool runs: an attach that is
// cancelled or fails may still have mounted the image, and only a tracked mount point is
// force-detached by the clean-up. Force-detaching a folder that is not attached is harmless.
void attach(const QString& image, const QString& mountPoint, bool readOnly, MountTracker& mounts,
            const ProcessRunner::LineHandler& onLine, const CancellationToken& cancellation);

// Waits between detach attempts; throws CancellationError when cancelled while waiting.
using RetryPause = std::function<void(std::chrono::milliseconds, const CancellationToken&)>;

// Ejects the volume at the mount point in up to four attempts, the last forced, pausing 0.6, 1.2
// and 1.8 seconds after the failed plain ones (a volume often stays busy for a moment after its
// files were written). A forced detach ends the attachment even when it fails (it discards what
// it could not write back): its error, which says why and that the changes were discarded, is
// thrown. CancellationError comes at once when cancelled. `pause` stands in for the real wait in
// tests.
void detach(const QString& mountPoint, const ProcessRunner::LineHandler& onLine,
            const CancellationToken& cancellation, const RetryPause& pause = {});

// One forced detach that no cancellation stops, for a volume nobody looks at any more or a folder
// that an attach which failed or was cancelled may still have mounted. Harmless where nothing is
// attached. True when the tool ended the attachment.
bool forceDetach(const QString& mountPoint);

// Marks the folder (a volume's root) as having a custom icon in its Finder information, keeping
// every other Finder flag. Never fails: a volume that refuses the attribute keeps no flag.
void setCustomIconFlag(const QString& folder);

// Writes the app's icon as Finder shows it (its own icon, else the generic application icon) as
// an icon file at 16, 32, 128, 256 and 512 pixels at 72 dpi and 1024 pixels at 144 dpi. The file
// is replaced in one step, so a failure leaves no partial file. Throws RenderError when it cannot
// be written.
void writeVolumeIcon(const QString& appPath, const QString& iconFile);

// Whether the app an image is made from passes a strict signature check; absent when the check
// could not run or was cancelled. Needs no volume: a build asks while it verifies the image.
std::optional<bool> originalAppVerifies(const QString& originalApp, const CancellationToken& cancellation);

// Looks at a mounted finished volume the way a user's Mac would: the app copy `appName` and its
// bundle identifier (any identifier passes when `bundleID` is none), the link `linkName` to
// "/Applications", the background picture, the ".DS_Store" with icon positions for both items,
// and the copy's code signature, examined only when the app it was copied from verifies
// (`originalVerifies`, from originalAppVerifies). Never fails: every problem, cancellation of a
// signature check included, becomes a false or absent field. Names that are not one plain file
// name count as absent items.
MountTestReport inspectMountedVolume(const QString& mountPoint, const QString& appName,
                                     const QString& linkName, const std::optional<QString>& bundleID,
                                     std::optional<bool> originalVerifies,
                                     const CancellationToken& cancellation);

} // namespace vantle::DMGBuilder
