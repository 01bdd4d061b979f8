#pragma once

#include <QIcon>
#include <QRectF>
#include <QString>

class QPainter;

namespace vantle {

// Vantle's own application icon: one SVG drawing bundled as a Qt resource, the same file the
// install puts into the desktop's icon theme.
namespace AppIcon {

// The drawing's resource path.
QString resourcePath();

// Draws the icon into `rect`, kept square and centred, from the vector drawing (sharp at any size).
void paint(QPainter& painter, const QRectF& rect);

// The icon at the sizes desktops ask for (16 to 512 pixels), rendered from the drawing, so no icon
// engine plugin is needed; the windows carry it.
QIcon icon();

} // namespace AppIcon
} // namespace vantle
