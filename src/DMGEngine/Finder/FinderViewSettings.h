#pragma once

#include "Platform/Error.h"

#include <QByteArray>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <map>
#include <optional>

namespace vantle::finder::FinderViewSettings {

// The two view-settings records Finder keeps for a folder in its ".DS_Store", each a binary
// property list: "bwsp" for the browser window, "icvp" for the icon view. Written here for a
// build, and read back here for whoever looks at a finished volume.

// Finder's window has a title bar of this height above its content, and the bounds it stores
// count it. Anything that draws a Finder window, or converts its bounds, uses this one.
inline constexpr double kTitleBarHeight = 32;

// The property-list writer failed.
class PropertyListError : public Error {
public:
    PropertyListError();
};

// "{{X, Y}, {W, H}}" of a window whose content area has the given origin and size in screen
// points. Finder's bounds include the title bar above the content; each number drops its
// fraction (a value that is not finite counts as 0).
QString windowBounds(double originX, double originY, double width, double height);

// "bwsp": no toolbar, sidebar, path bar, status bar, tab bar or preview pane, and the bounds.
QByteArray browserWindow(double originX, double originY, double width, double height);

struct IconView {
    double iconSize = 0;
    double textSize = 0;
    bool showIconPreview = false;
    QByteArray backgroundImageAlias; // the alias record of the background picture
};

// "icvp": an unarranged icon view with labels below the icons, showing the background picture.
QByteArray iconView(const IconView& view);

// Reading. The records may come from any volume, Mac-made or crafted: a value of the wrong type,
// not finite or out of range reads as absent, and bytes that are not a dictionary as none.

// A browser window's content area in screen points: the stored bounds less the title bar.
struct WindowFrame {
    QPointF origin;
    QSizeF size;

    bool operator==(const WindowFrame&) const = default;
};

// The largest content width or height a stored window reads as: the design's own largest window
// is far below it, and a crafted record must not ask for a window no screen or int can hold.
inline constexpr double kLargestWindowSide = 10000;

// The frame of a "bwsp" record's "{{X, Y}, {W, H}}" bounds; none when they are missing, of
// another form, hold a number that is not finite, or leave a content area narrower or lower than
// one point. A wider or higher content area reads as kLargestWindowSide.
std::optional<WindowFrame> readBrowserWindow(const QByteArray& bwsp);

// What an "icvp" record says of the icons and the background.
struct StoredIconView {
    struct Color {
        double red = 1;
        double green = 1;
        double blue = 1;

        bool operator==(const Color&) const = default;
    };

    std::optional<double> iconSize; // at least 1
    std::optional<double> textSize; // at least 1
    // "backgroundType" 1: each component held to 0…1, a missing one 1.
    std::optional<Color> backgroundColor;
    // "backgroundType" 2: the alias record of the picture.
    std::optional<QByteArray> backgroundImageAlias;

    bool operator==(const StoredIconView&) const = default;
};

std::optional<StoredIconView> readIconView(const QByteArray& icvp);

// What a folder's ".DS_Store" keeps for the folder's own window (the records named ".") and for
// the icons in it, the property lists still unread.
struct FolderView {
    // What became of the file: none to read (missing, a link, no regular file, over the cap),
    // read but not a store, or read.
    enum class Store { Missing, Damaged, Read };

    Store store = Store::Missing;
    std::optional<QByteArray> browserWindow; // "bwsp"
    std::optional<QByteArray> iconView;      // "icvp"
    // "Iloc" centres, by item name in canonical decomposition as HFS+ compares names.
    std::map<QString, QPointF> iconLocations;

    // Where Finder puts the item's icon; none when the file does not say.
    std::optional<QPointF> iconLocation(const QString& itemName) const;
};

// The view records of the ".DS_Store" in `folder`. Empty when the file is missing, is reached
// through a symbolic link, is larger than DSStoreReader::kLargestFile or is damaged: Finder then
// opens its plain window. `store` tells these apart for whoever checks the file was written.
FolderView readFolder(const QString& folder);

} // namespace vantle::finder::FinderViewSettings
