#pragma once

#include "Platform/CancellationToken.h"
#include "Services/DMGValidatorReport.h"

#include <QString>
#include <functional>
#include <optional>

// Checks a finished DMG as a user's Mac meets it: readable, intact, mountable, holding an app
// with the expected bundle identifier and a valid signature, the link to "/Applications", a saved
// Finder layout and a background folder, and how the image itself is signed. Problems become
// rows; nothing read ever comes from outside the mount point.
namespace vantle::DMGValidator {

using ProgressHandler = std::function<void(const QString& message)>;

// Runs on the calling thread (a worker). Every progress message is appended to the report's log
// first and then handed to `progress`. Throws only the error of a failed "imageinfo" or "verify"
// run (the tool cannot start, or the work was cancelled during it) and CancellationError at the
// checkpoints after the image information, after the checksum and after the detach. The mount
// folder exists only while validating; an image still attached after a failed detach keeps it.
Report validate(const QString& dmgPath, const std::optional<QString>& expectedBundleID,
                const ProgressHandler& progress, const CancellationToken& cancellation);

} // namespace vantle::DMGValidator
