#pragma once

#include "Platform/Error.h"

#include <QByteArray>
#include <QString>

namespace vantle::finder::FinderViewSettings {

// The two view-settings records Finder keeps for a folder in its ".DS_Store", each a binary
// property list: "bwsp" for the browser window, "icvp" for the icon view.

// The property-list writer failed.
class PropertyListError : public Error {
public:
    PropertyListError();
};

// "{{X, Y}, {W, H}}" of a window whose content area has the given origin and size in screen
// points. Finder's bounds include the 32-point title bar above the content; each number drops its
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

} // namespace vantle::finder::FinderViewSettings
