#pragma once

#include "Features/Shell/FinderPreview/FinderVolumeItem.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <optional>
#include <vector>

namespace vantle {

// What Finder shows for a mounted volume, read only from the volume itself: its ".DS_Store"
// (window bounds and icon-view settings), the background picture its alias names, and the items
// at its root. A plain value, so a test can compare it with the design that was built. Its
// pictures are decoded already: the window that draws it decodes nothing.
struct FinderVolumeLayout {
    // Finder's own size and text for a folder whose ".DS_Store" says nothing.
    static constexpr double kPlainIconSize = 64;
    // The largest icon an app brings; a larger stored icon size is drawn no larger, so a crafted
    // one never becomes a huge allocation.
    static constexpr int kLargestIconPixels = 1024;
    static constexpr double kPlainTextSize = 12;
    static inline const QSizeF kPlainWindowSize{600, 400};

    QString volumeName;
    // Whether the volume carries a window layout ("bwsp" or "icvp" of its root folder). Without
    // one the window is Finder's plain one and the items stand in a grid.
    bool hasLayout = false;
    QPointF windowOrigin;                 // screen position of the content area, in points
    QSizeF windowSize = kPlainWindowSize; // the content area, without the title bar
    double iconSize = kPlainIconSize;
    double textSize = kPlainTextSize;
    std::optional<QString> backgroundPicture; // a file inside the volume
    // The picture of that file; null when there is none, or when it is beyond the picture caps or
    // does not decode: it is not drawn then, as if the alias led nowhere.
    QImage backgroundImage;
    // Its size in window points, from the resolution the file records (none recorded: a point
    // per pixel, as Finder takes it).
    QSizeF backgroundImageSize;
    std::optional<QColor> backgroundColor; // the icon view's colour background
    std::vector<FinderVolumeItem> items;   // in name order

    bool operator==(const FinderVolumeLayout&) const = default;
};

} // namespace vantle
