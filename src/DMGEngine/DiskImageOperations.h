#pragma once

#include "DMGEngine/CancellationToken.h"
#include "DMGEngine/ProcessRunner.h"

#include <QString>
#include <chrono>
#include <functional>

namespace vantle {
class MountTracker;
}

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

// Ejects the volume at the mount point in up to five attempts, the last two forced, pausing
// 0.6, 1.2, 1.8, 2.4 and 3.0 seconds after the failed ones (a volume often stays busy for a
// moment after its files were written). Throws the fifth attempt's error when all fail, and
// CancellationError at once when cancelled. `pause` stands in for the real wait in tests.
void detach(const QString& mountPoint, const ProcessRunner::LineHandler& onLine,
            const CancellationToken& cancellation, const RetryPause& pause = {});

// Marks the folder (a volume's root) as having a custom icon in its Finder information, keeping
// every other Finder flag. Never fails: a volume that refuses the attribute keeps no flag.
void setCustomIconFlag(const QString& folder);

} // namespace vantle::DMGBuilder
