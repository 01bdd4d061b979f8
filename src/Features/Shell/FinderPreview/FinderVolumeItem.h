#pragma once

#include <QImage>
#include <QPointF>
#include <QString>

namespace vantle {

// One item at the root of a mounted volume as Finder shows it in the volume's window.
struct FinderVolumeItem {
    enum class Kind { application, folder, document };

    QString name;  // the file name on the volume
    QString label; // what Finder writes below the icon (an app's ".app" hidden)
    Kind kind = Kind::document;
    bool isAlias = false; // a symbolic link: Finder draws its target's icon with the alias badge
    // An application's icon as Finder draws it: its own, or the generic one when it brings none,
    // as a square prepared for the layout's icon size. Null for folders and documents.
    QImage icon;
    QPointF center;      // the icon's centre in the window's content, in points
    bool placed = false; // `center` comes from the volume's layout, not from the plain grid

    bool operator==(const FinderVolumeItem&) const = default;
};

} // namespace vantle
