#include "Features/Shell/FinderPreview/FinderVolumeReader.h"

#include "AppBundle/AppInspector.h"
#include "CanvasEngine/PreviewRenderer.h"
#include "DMGEngine/Finder/AliasTarget.h"
#include "DMGEngine/Finder/FinderViewSettings.h"
#include "Persistence/DecodedPictureFile.h"
#include "Platform/FolderListing.h"
#include "Platform/HFSPlus/ExtractedVolume.h"
#include "Platform/Images/ImageProperties.h"
#include "Platform/PathInsideFolder.h"
#include "Platform/SymbolicLinkTarget.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace vantle::FinderVolumeReader {

namespace {

// Icons are prepared for screens of up to two pixels a point, and never above the size of the
// largest icon an app brings, however large the stored icon size.
constexpr double kIconPixelsPerPoint = 2;

// The picture only when it is a regular file inside the volume: an alias, or a link on the way
// to its target, must not lead the preview to files elsewhere.
std::optional<QString> fileInsideVolume(const QString& mountPoint, const QString& pathInVolume) {
    const std::optional<QString> found =
        platform::resolvedPathInside(mountPoint, mountPoint + QLatin1Char('/') + pathInVolume);
    if (!found || !QFileInfo(*found).isFile())
        return std::nullopt;
    return found;
}

void readBrowserWindow(const QByteArray& bytes, FinderVolumeLayout& layout) {
    if (const auto frame = finder::FinderViewSettings::readBrowserWindow(bytes)) {
        layout.windowOrigin = frame->origin;
        layout.windowSize = frame->size;
    }
}

void readIconView(const QByteArray& bytes, const QString& mountPoint, FinderVolumeLayout& layout,
                  QString& aliasVolumeName) {
    const std::optional<finder::FinderViewSettings::StoredIconView> view =
        finder::FinderViewSettings::readIconView(bytes);
    if (!view)
        return;
    layout.iconSize = view->iconSize.value_or(layout.iconSize);
    layout.textSize = view->textSize.value_or(layout.textSize);
    if (view->backgroundImageAlias) {
        if (const auto target = finder::AliasTarget::read(*view->backgroundImageAlias)) {
            aliasVolumeName = target->volumeName;
            layout.backgroundPicture = fileInsideVolume(mountPoint, target->pathInVolume);
        }
    } else if (const auto& color = view->backgroundColor) {
        layout.backgroundColor = QColor::fromRgbF(float(color->red), float(color->green), float(color->blue));
    }
}

FinderVolumeItem itemAt(const QFileInfo& info) {
    FinderVolumeItem item;
    item.name = info.fileName();
    item.label = item.name;
    item.isAlias = info.isSymLink();
    const bool isApp = info.suffix().compare(QLatin1String("app"), Qt::CaseInsensitive) == 0;
    // Judged by the target as the link holds it: the app it names is usually not on this machine.
    const bool linksToApp =
        item.isAlias &&
        QDir::cleanPath(platform::SymbolicLinkTarget::text(info.filePath()).value_or(QString()))
            .endsWith(QLatin1String(".app"), Qt::CaseInsensitive);
    if ((isApp && !item.isAlias && info.isDir()) || linksToApp) {
        item.kind = FinderVolumeItem::Kind::application;
        item.label = PreviewRenderer::displayedLabel(item.name);
        if (!item.isAlias) // its own icon for now; read() turns it into the one Finder draws
            item.icon = AppInspector::bundleIcon(info.filePath());
    } else if (item.isAlias || info.isDir()) {
        // A link's target usually lies outside the volume ("/Applications"): it shows as a folder.
        item.kind = FinderVolumeItem::Kind::folder;
    }
    return item;
}

// The volume's visible items in name order, as Finder lists them; its hidden files (".DS_Store",
// ".background") are no items. A volume that cannot be read shows empty.
std::vector<QFileInfo> visibleEntries(const QString& mountPoint) {
    std::vector<QFileInfo> entries;
    const std::optional<std::vector<QByteArray>> names =
        platform::FolderListing::names(QFile::encodeName(mountPoint));
    if (!names)
        return entries;
    for (const QByteArray& name : *names) {
        if (!name.startsWith('.'))
            entries.emplace_back(mountPoint + QLatin1Char('/') + QFile::decodeName(name));
    }
    std::sort(entries.begin(), entries.end(),
              [](const QFileInfo& a, const QFileInfo& b) { return a.fileName() < b.fileName(); });
    return entries;
}

// Items Finder has no position for go in rows from the top left, one cell each.
void placeInGrid(FinderVolumeLayout& layout) {
    const double cellWidth = std::max(layout.iconSize + 48, 100.0);
    const double cellHeight = layout.iconSize + layout.textSize + 36;
    const int columns = std::max(1, int(layout.windowSize.width() / cellWidth));
    int index = 0;
    for (FinderVolumeItem& item : layout.items) {
        if (item.placed)
            continue;
        item.center = QPointF((index % columns + 0.5) * cellWidth,
                              (index / columns) * cellHeight + 16 + layout.iconSize / 2);
        ++index;
    }
}

QString volumeNameOf(const QString& mountPoint, const QString& aliasVolumeName) {
    // The mount folder's name is the tool's choice, not the volume's; the attachment records it.
    try {
        if (const auto volume = platform::hfsplus::ExtractedVolume::load(mountPoint);
            volume && !volume->volume.name.isEmpty())
            return volume->volume.name;
    } catch (const std::exception&) {
    }
    if (!aliasVolumeName.isEmpty())
        return aliasVolumeName;
    return QFileInfo(mountPoint).fileName();
}

} // namespace

FinderVolumeLayout read(const QString& mountPoint) {
    FinderVolumeLayout layout;
    for (const QFileInfo& entry : visibleEntries(mountPoint))
        layout.items.push_back(itemAt(entry));

    QString aliasVolumeName;
    const finder::FinderViewSettings::FolderView view = finder::FinderViewSettings::readFolder(mountPoint);
    layout.hasLayout = view.browserWindow || view.iconView;
    if (view.browserWindow)
        readBrowserWindow(*view.browserWindow, layout);
    if (view.iconView)
        readIconView(*view.iconView, mountPoint, layout, aliasVolumeName);
    for (FinderVolumeItem& item : layout.items) {
        if (const std::optional<QPointF> centre = view.iconLocation(item.name)) {
            item.center = *centre;
            item.placed = true;
        }
    }
    placeInGrid(layout);
    // The pictures are decoded here, off the GUI thread, by our own decoder and within its caps:
    // the volume comes from a disk image anyone may have made.
    if (layout.backgroundPicture) {
        if (std::optional<DecodedPictureFile> picture = DecodedPictureFile::read(*layout.backgroundPicture)) {
            layout.backgroundImageSize =
                platform::images::pointSize(picture->bytes).value_or(QSizeF(picture->image.size()));
            layout.backgroundImage = std::move(picture->image);
        }
    }
    // Clamped before it becomes an integer: the stored size may be any double, infinity too.
    const int iconPixels = int(std::clamp(std::ceil(layout.iconSize * kIconPixelsPerPoint), 1.0,
                                          double(FinderVolumeLayout::kLargestIconPixels)));
    for (FinderVolumeItem& item : layout.items) {
        if (item.kind == FinderVolumeItem::Kind::application)
            item.icon = AppInspector::finderIcon(item.icon, iconPixels);
    }
    layout.volumeName = volumeNameOf(mountPoint, aliasVolumeName);
    return layout;
}

} // namespace vantle::FinderVolumeReader
