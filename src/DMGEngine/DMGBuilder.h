#pragma once

#include "DMGEngine/BuildEventStream.h"
#include "DMGEngine/BuildOperations.h"
#include "DMGEngine/BuildRequest.h"
#include "DMGEngine/BuildResult.h"
#include "Platform/CancellationToken.h"

// The engine's entry: one project and one app in, one finished DMG out.
namespace vantle::DMGBuilder {

// Builds the DMG of the request in eleven steps on the calling thread (a worker, never the GUI
// thread), reporting every step, progress value and log line on `events`.
//
// Returns the result of a successful build. Throws CancellationError when `cancellation` was
// cancelled (noticed before each step and while any tool runs) and BuildError otherwise: its
// appMissing, outputExists and destinationNotWritable cases as the checks found them, sameNames
// before anything started, and a step error for any other failure. Nothing else escapes.
//
// The work folder lies in the user's private temporary folder. On every way out the build ejects
// what it mounted, removes its work folder (kept after a failure that is not a cancellation when
// the request asks), sends a keptWorkFolder event for a kept folder and a leftBehind event for each
// item it could not remove, saves its log (not after sameNames) and then finishes `events`;
// nothing is sent afterwards.
BuildResult build(const BuildRequest& request, BuildEventStream& events,
                  const CancellationToken& cancellation);

// The same with other operations in place of the standard ones.
BuildResult build(const BuildRequest& request, BuildEventStream& events,
                  const CancellationToken& cancellation, const BuildOperations& operations);

} // namespace vantle::DMGBuilder
