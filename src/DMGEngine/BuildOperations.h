#pragma once

#include "DMGEngine/Finder/AliasRecord.h"
#include "DMGEngine/MountTestReport.h"
#include "Platform/CancellationToken.h"

#include <QString>
#include <functional>
#include <optional>

namespace vantle {

struct DMGProject;

// The work of other parts that the build steps call besides the tools: drawing the background,
// the volume icon, measuring the staging folder, inspecting the finished volume, and where the
// background picture's alias takes its catalog numbers and dates from. A build gets them as one
// value, so a test can stand in for any of them.
struct BuildOperations {
    // Writes the two-image background TIFF of the project to the path; throws on failure.
    std::function<void(const DMGProject& project, const QString& path)> writeFinderBackground;
    // Writes the app's Finder icon as an icon file; throws on failure (the build then goes on
    // without a volume icon).
    std::function<void(const QString& appPath, const QString& iconFile)> writeVolumeIcon;
    // The bytes the regular files below the folder take on the HFS+ volume made from it: sparse
    // files whole, as the volume holds them. May stop early with a partial sum once the token is
    // cancelled.
    std::function<qint64(const QString& folder, const CancellationToken& cancellation)> spaceOnVolume;
    // Whether the app the image is made from passes a strict signature check; absent when that
    // could not be told. Never fails.
    std::function<std::optional<bool>(const QString& originalApp, const CancellationToken& cancellation)>
        originalAppVerifies;
    // Looks at the finished volume mounted read-only, the copy's signature only when the
    // original's verifies; never fails.
    std::function<MountTestReport(const QString& mountPoint, const QString& appName, const QString& linkName,
                                  const std::optional<QString>& bundleID,
                                  std::optional<bool> originalVerifies,
                                  const CancellationToken& cancellation)>
        inspectMountedVolume;
    // The catalog numbers and dates of items on the attached read/write volume, as the finished
    // image will store them: Finder checks the background's alias against them.
    finder::AliasRecord::FactsSource volumeFacts;

    // The real ones: the background renderer, the volume icon writer, the HFS+ volume's
    // measure, the mount test's signature check and inspection, and the facts of a volume our
    // disk-image tool attached.
    static BuildOperations standard();
};

} // namespace vantle
