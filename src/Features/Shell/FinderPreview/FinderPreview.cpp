#include "Features/Shell/FinderPreview/FinderPreview.h"

#include "DMGEngine/ProcessRunner.h"
#include "Features/Shell/FinderPreview/FinderPreviewMounts.h"
#include "Features/Shell/FinderPreview/FinderVolumeReader.h"
#include "Platform/GUIThread.h"
#include "Platform/PropertyListTree.h"

#include <thread>

namespace vantle::FinderPreview {

using platform::postToGUIThread;

QStringList mountPointsOf(const QByteArray& attachOutput) {
    const platform::PropertyListTree root =
        platform::parsePropertyList(attachOutput.constData(), std::size_t(attachOutput.size()));
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT)
        return {};
    plist_t entities = plist_dict_get_item(root.get(), "system-entities");
    if (!entities || plist_get_node_type(entities) != PLIST_ARRAY)
        return {};
    QStringList points;
    for (uint32_t i = 0; i < plist_array_get_size(entities); ++i) {
        plist_t entity = plist_array_get_item(entities, i);
        if (plist_get_node_type(entity) != PLIST_DICT)
            return {};
        plist_t point = plist_dict_get_item(entity, "mount-point");
        if (!point || plist_get_node_type(point) != PLIST_STRING)
            continue;
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(point, &length);
        points.append(QString::fromUtf8(text, qsizetype(length)));
    }
    return points;
}

void open(const QString& image, FinderPreviewMounts& mounts, Presenter presenter) {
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
