/*
 * Attaches a disk image on a detached worker thread and brings the result back to the GUI thread.
 * The tool's property-list output becomes a list of mount points, which is recorded in the
 * registry before anything is shown. From there the presenter gets either the layout of the first
 * volume or, without a mount point, the image file itself.
 */
#include "Features/Shell/FinderPreview/FinderPreview.h"

#include "DMGEngine/ProcessRunner.h"
#include "Features/Shell/FinderPreview/FinderPreviewMounts.h"
#include "Features/Shell/FinderPreview/FinderVolumeReader.h"
#include "Platform/GUIThread.h"
#include "Platform/PropertyListReader.h"

#include <thread>

namespace vantle::FinderPreview {

using platform::postToGUIThread;

QStringList mountPointsOf(const QByteArray& attachOutput) {
    const platform::PropertyList list = platform::PropertyListReader::read(attachOutput);
    const platform::PropertyList::Value entities = list.root().value("system-entities");
    if (!entities.isArray())
        return {};
    QStringList points;
    for (qsizetype i = 0; i < entities.size(); ++i) {
        const platform::PropertyList::Value entity = entities.at(i);
        // One entry that is no dictionary voids the whole list, while a dictionary without a mount
        // point is merely skipped: three entries of which one is mounted give one path.
        if (!entity.isDictionary())
            return {};
        if (const std::optional<QString> point = entity.value("mount-point").string())
            points.append(*point);
    }
    return points;
}

void open(const QString& image, FinderPreviewMounts& mounts, Presenter presenter) {
    // Counted before the thread exists, so a quit arriving in between already waits for this
    // attach.
    mounts.beginAttach();
    std::thread([image, &mounts, presenter = std::move(presenter)]() mutable {
        QStringList points;
        try {
            // Read-only: a read/write image attached for a look must never be written back, and
            // our tool would refuse to replace an image attached read/write.
            const ProcessResult result =
                ProcessRunner::run(QStringLiteral("/usr/bin/hdiutil"),
                                   {QStringLiteral("attach"), image, QStringLiteral("-readonly"),
                                    QStringLiteral("-plist"), QStringLiteral("-noverify")},
                                   {}, CancellationToken());
            if (result.status == 0)
                points = mountPointsOf(result.stdout.toUtf8());
        } catch (const std::exception&) {
        }
        // Reached after a failed attach too, with no points, because the count raised by
        // beginAttach() has to come down again.
        if (!mounts.finishAttach(image, points))
            return;
        if (points.isEmpty()) {
            postToGUIThread([presenter = std::move(presenter), image] {
                if (presenter.openFile)
                    presenter.openFile(image);
            });
            return;
        }
        FinderVolumeLayout layout = FinderVolumeReader::read(points.first());
        postToGUIThread([presenter = std::move(presenter), layout = std::move(layout), points] {
            if (presenter.showVolume)
                presenter.showVolume(layout, points);
        });
    }).detach();
}

} // namespace vantle::FinderPreview
