#include "Features/Shell/FinderVolumeReader.h"

#include "CanvasEngine/PreviewRenderer.h"
#include "DMGEngine/Finder/DSStoreReader.h"
#include "Features/Shell/AliasTarget.h"
#include "Persistence/DecodedPictureFile.h"
#include "Platform/Binary/ByteReader.h"
#include "Platform/ConfinedFile.h"
#include "Platform/FileDescriptor.h"
#include "Platform/FolderListing.h"
#include "Platform/HFSPlus/ExtractedVolume.h"
#include "Platform/Images/ImageProperties.h"
#include "Platform/PathInsideFolder.h"
#include "Platform/PropertyListTree.h"
#include "Platform/SymbolicLinkTarget.h"
#include "Services/AppInspector.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace vantle::FinderVolumeReader {

namespace {

// The window bounds Finder stores include the title bar above the content.
constexpr double kTitleBarHeight = 32;
// Icons are prepared for screens of up to two pixels a point, and never above the size of the
// largest icon an app brings, however large the stored icon size.
constexpr double kIconPixelsPerPoint = 2;
// icvp "backgroundType": 1 a colour, 2 a picture named by "backgroundImageAlias".
constexpr std::uint64_t kColorBackground = 1;
constexpr std::uint64_t kPictureBackground = 2;

// Names compare as HFS+ stores them: canonically decomposed.
QString canonical(const QString& name) {
    return name.normalized(QString::NormalizationForm_D);
}

// The value of `key` when it has `type`; none otherwise.
plist_t valueOf(plist_t dictionary, const char* key, plist_type type) {
    plist_t node = plist_dict_get_item(dictionary, key);
    return node && plist_get_node_type(node) == type ? node : nullptr;
}

std::optional<double> real(plist_t dictionary, const char* key) {
    plist_t node = plist_dict_get_item(dictionary, key);
    if (!node)
        return std::nullopt;
    double value = 0;
    switch (plist_get_node_type(node)) {
    case PLIST_REAL:
        plist_get_real_val(node, &value);
        break;
    case PLIST_UINT: {
        uint64_t whole = 0;
        plist_get_uint_val(node, &whole);
        value = double(whole);
        break;
    }
    default:
        return std::nullopt;
    }
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// The bytes of a data value, or the UTF-8 bytes of a string value; none for any other type.
std::optional<QByteArray> bytesOf(plist_t dictionary, const char* key, plist_type type) {
    plist_t node = valueOf(dictionary, key, type);
    if (!node)
        return std::nullopt;
    uint64_t length = 0;
    const char* bytes =
        type == PLIST_DATA ? plist_get_data_ptr(node, &length) : plist_get_string_ptr(node, &length);
    return QByteArray(bytes, qsizetype(length));
}

std::optional<QString> string(plist_t dictionary, const char* key) {
    const std::optional<QByteArray> bytes = bytesOf(dictionary, key, PLIST_STRING);
    return bytes ? std::optional<QString>(QString::fromUtf8(*bytes)) : std::nullopt;
}

platform::PropertyListTree dictionaryOf(const QByteArray& bytes) {
    platform::PropertyListTree tree =
        platform::parsePropertyList(bytes.constData(), std::size_t(bytes.size()));
    if (tree && plist_get_node_type(tree.get()) != PLIST_DICT)
        tree.reset();
    return tree;
}

// "{{X, Y}, {W, H}}", the title bar counted in H.
void readBrowserWindow(const QByteArray& bytes, FinderVolumeLayout& layout) {
    const platform::PropertyListTree settings = dictionaryOf(bytes);
    const std::optional<QString> bounds = settings ? string(settings.get(), "WindowBounds") : std::nullopt;
    if (!bounds)
        return;
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*\{\s*\{\s*(-?[\d.]+)\s*,\s*(-?[\d.]+)\s*\}\s*,\s*\{\s*([\d.]+)\s*,\s*([\d.]+)\s*\}\s*\}\s*$)"));
    const QRegularExpressionMatch match = pattern.match(*bounds);
    if (!match.hasMatch())
        return;
    const double width = match.captured(3).toDouble();
    const double height = match.captured(4).toDouble() - kTitleBarHeight;
    if (!(width >= 1) || !(height >= 1))
        return;
    layout.windowOrigin = QPointF(match.captured(1).toDouble(), match.captured(2).toDouble());
    layout.windowSize = QSizeF(width, height);
}

// The picture only when it is a regular file inside the volume: an alias, or a link on the way
// to its target, must not lead the preview to files elsewhere.
std::optional<QString> fileInsideVolume(const QString& mountPoint, const QString& pathInVolume) {
    const std::optional<QString> found =
        platform::resolvedPathInside(mountPoint, mountPoint + QLatin1Char('/') + pathInVolume);
    if (!found || !QFileInfo(*found).isFile())
        return std::nullopt;
    return found;
}

void readIconView(const QByteArray& bytes, const QString& mountPoint, FinderVolumeLayout& layout,
                  QString& aliasVolumeName) {
    const platform::PropertyListTree settings = dictionaryOf(bytes);
    if (!settings)
        return;
    if (const std::optional<double> size = real(settings.get(), "iconSize"); size && *size >= 1)
        layout.iconSize = *size;
    if (const std::optional<double> size = real(settings.get(), "textSize"); size && *size >= 1)
        layout.textSize = *size;
    const std::optional<double> type = real(settings.get(), "backgroundType");
    if (type == double(kPictureBackground)) {
        const std::optional<QByteArray> alias = bytesOf(settings.get(), "backgroundImageAlias", PLIST_DATA);
        if (const std::optional<AliasTarget::Target> target =
                alias ? AliasTarget::read(*alias) : std::nullopt) {
            aliasVolumeName = target->volumeName;
            layout.backgroundPicture = fileInsideVolume(mountPoint, target->pathInVolume);
        }
    } else if (type == double(kColorBackground)) {
        const auto component = [&](const char* key) {
            return std::clamp(real(settings.get(), key).value_or(1.0), 0.0, 1.0);
        };
        layout.backgroundColor =
            QColor::fromRgbF(float(component("backgroundColorRed")), float(component("backgroundColorGreen")),
                             float(component("backgroundColorBlue")));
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
    std::map<QString, QPointF> positions;
    if (const std::optional<QByteArray> file = platform::ConfinedFile::read(
            mountPoint, {QStringLiteral(".DS_Store")}, finder::DSStoreReader::kLargestFile)) {
        try {
            for (const finder::DSStoreReader::Record& record : finder::DSStoreReader::records(*file)) {
                if (record.name == QLatin1String(".") && record.code == QLatin1String("bwsp")) {
                    layout.hasLayout = true;
                    readBrowserWindow(record.data, layout);
                } else if (record.name == QLatin1String(".") && record.code == QLatin1String("icvp")) {
                    layout.hasLayout = true;
                    readIconView(record.data, mountPoint, layout, aliasVolumeName);
                } else if (record.code == QLatin1String("Iloc") && record.data.size() >= 8) {
                    const binary::ByteReader reader(record.data);
                    positions[canonical(record.name)] = QPointF(*reader.u32(0), *reader.u32(4));
                }
            }
        } catch (const std::exception&) {
            // A damaged file shows as none: Finder then opens the plain window.
            std::vector<FinderVolumeItem> items = std::move(layout.items);
            layout = FinderVolumeLayout();
            layout.items = std::move(items);
            positions.clear();
        }
    }
    for (FinderVolumeItem& item : layout.items) {
        if (const auto found = positions.find(canonical(item.name)); found != positions.end()) {
            item.center = found->second;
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
