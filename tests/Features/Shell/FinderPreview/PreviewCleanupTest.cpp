// Quitting leaves no preview behind: volumes are detached first, then this run's folder goes.
#include "Features/Shell/FinderPreview/PreviewCleanup.h"

#include "DMGEngine/ProcessRunner.h"
#include "DMGEngine/ToolPaths.h"
#include "Features/Exporting/PreviewFolder.h"
#include "Features/Shell/FinderPreview/FinderPreview.h"
#include "Features/Shell/FinderPreview/FinderPreviewMounts.h"
#include "Support/ScopedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vantle {
namespace {

// Builds a small disk image in this run's preview folder, mounts it with hdiutil and registers the
// mount with the shared FinderPreviewMounts. PreviewCleanup is given neither image nor folder, so
// finish() has to find both through shared state. The mount point, the registry entry and the
// folder must all be gone afterwards.
TEST(PreviewCleanup, QuittingDetachesThisRunsPreviewsAndRemovesTheirFolder) {
    QTemporaryDir work;
    // Qt reads its temporary path from TMPDIR on Unix, so this is set before the preview folder is
    // asked for.
    const test::ScopedEnvironment temporary("TMPDIR", work.path());
    const QString staging = work.filePath(QStringLiteral("staging"));
    QDir().mkpath(staging);
    // The temporary QFile closes as the statement ends, leaving an empty marker file to look for
    // on the mounted volume.
    QFile(staging + QStringLiteral("/Read Me.txt")).open(QIODevice::WriteOnly);
    const QString folder = PreviewFolder::ofThisRun().value();
    const QString image = folder + QStringLiteral("/Preview 1A2B3C Demo.dmg");
    ProcessRunner::runChecked(ToolPaths::kHdiutil,
                              {"create", "-srcfolder", staging, "-volname", "Demo", "-fs", "HFS+", "-format",
                               "UDRW", "-size", "8m", "-ov", image},
                              {}, {});
    // Attached as a Finder preview attaches it, and recorded where quitting looks.
    FinderPreviewMounts& mounts = FinderPreviewMounts::shared();
    mounts.beginAttach();
    const ProcessResult attached = ProcessRunner::runChecked(
        ToolPaths::kHdiutil, {"attach", image, "-readonly", "-plist", "-noverify"}, {}, {});
    const QStringList points = FinderPreview::mountPointsOf(attached.stdout.toUtf8());
    ASSERT_TRUE(mounts.finishAttach(image, points));
    // Stops the test here unless there is exactly one mount point, since first() below needs a
    // non-empty list.
    ASSERT_EQ(points.size(), 1);
    ASSERT_TRUE(QFileInfo::exists(points.first() + QStringLiteral("/Read Me.txt")));

    PreviewCleanup cleanup;
    cleanup.finish();

    EXPECT_FALSE(QFileInfo::exists(points.first()));
    EXPECT_TRUE(mounts.mountPoints().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder));
}

} // namespace
} // namespace vantle
