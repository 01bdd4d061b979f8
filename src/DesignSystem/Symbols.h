#pragma once

#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

namespace vantle {

// The symbols the pages name (the Mac's symbol names, such as "checkmark.circle.fill"), drawn
// from icons of the freedesktop icon theme bundled with the application. Each name maps to one
// icon in one table; a name without an icon draws nothing.
namespace Symbols {

// The bundled icon of a symbol name; empty when the name has none.
QString iconName(const QString& symbol);
// Every symbol name the table knows, in table order.
QStringList knownSymbols();

// Draws the symbol into `rect` (kept square, centred), tinted with `color`: the icon's own
// foreground takes the colour and its alpha, white details stay white.
void paint(QPainter& painter, const QRectF& rect, const QString& symbol, const QColor& color);

// The symbol as a pixmap of `size` device-independent pixels for a device pixel ratio; a null
// pixmap for an unknown name.
QPixmap pixmap(const QString& symbol, int size, const QColor& color, qreal devicePixelRatio = 1);

// The generic application icon in its own colours, for an app whose icon is missing or unreadable.
QPixmap genericAppIcon(int size, qreal devicePixelRatio = 1);

} // namespace Symbols
} // namespace vantle
