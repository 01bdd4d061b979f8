#include "Features/CreativeAtelier/Canvas/GridOverlay.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <optional>

namespace vantle::GridOverlay {

QPainterPath path(const QSizeF& size, double spacing) {
    QPainterPath lines;
    // The comparison is false for NaN; an infinite spacing gives no line inside the content.
    if (!(spacing >= kMinimumSpacing))
        return lines;
    // Multiples rather than a running sum, so the thousandth line is not off by the rounding
    // of all before it.
    for (double n = 1; n * spacing < size.width(); ++n) {
        lines.moveTo(n * spacing, 0);
        lines.lineTo(n * spacing, size.height());
    }
    for (double n = 1; n * spacing < size.height(); ++n) {
        lines.moveTo(0, n * spacing);
        lines.lineTo(size.width(), n * spacing);
    }
    return lines;
}

namespace {

// A tile larger than this costs more to draw than it saves.
constexpr double kLargestTile = 1024; // device pixels
// How far a tile that only nearly repeats the lines may move the farthest line, in device
// pixels: a sixteenth of a pixel changes its edges' shades by a step or two out of 255.
constexpr double kLargestDrift = 1.0 / 16;

// The outline of the whole stroke, filled once: Qt's stroke of thin lines paints line by line,
// and every crossing would show as a darker dot.
void fillLines(QPainter& painter, const QPainterPath& lines, const QColor& colour) {
    QPainterPathStroker stroker;
    stroker.setWidth(kLineWidth);
    stroker.setCapStyle(Qt::FlatCap);
    painter.fillPath(stroker.createStroke(lines), colour);
}

// The lines of path() that reach into `area`, each cut a spacing past it: inside `area` their
// outline is the whole grid's.
QPainterPath linesNear(const QSizeF& size, double spacing, const QRectF& area) {
    QPainterPath lines;
    const double top = std::max(0.0, area.top() - spacing);
    const double bottom = std::min(size.height(), area.bottom() + spacing);
    const double left = std::max(0.0, area.left() - spacing);
    const double right = std::min(size.width(), area.right() + spacing);
    for (double n = 1; n * spacing < size.width(); ++n) {
        const double x = n * spacing;
        if (x + kLineWidth >= area.left() && x - kLineWidth <= area.right()) {
            lines.moveTo(x, top);
            lines.lineTo(x, bottom);
        }
    }
    for (double n = 1; n * spacing < size.height(); ++n) {
        const double y = n * spacing;
        if (y + kLineWidth >= area.top() && y - kLineWidth <= area.bottom()) {
            lines.moveTo(left, y);
            lines.lineTo(right, y);
        }
    }
    return lines;
}

// A tile's worth of spacings: `count` of them make `side` whole device pixels.
struct TileSpan {
    int count;
    int side;
};

// The fewest spacings that make a whole number of device pixels, so that a tile of them repeats
// the lines exactly over `lines` spacings. Where none does (a spacing a pinch left), the fewest
// whose whole pixels put the last line at most kLargestDrift from its place; none when no tile
// within kLargestTile comes that close.
std::optional<TileSpan> tileSpan(double deviceSpacing, double lines) {
    constexpr double kExact = 1e-4;
    std::optional<TileSpan> near;
    for (int count = 1; count * deviceSpacing <= kLargestTile; ++count) {
        const double side = std::round(count * deviceSpacing);
        const double drift = std::abs(side / count - deviceSpacing) * (lines + 1);
        if (drift < kExact)
            return TileSpan{count, int(side)};
        if (!near && drift <= kLargestDrift && side >= 1)
            near = TileSpan{count, int(side)};
    }
    return near;
}

// One tile of `span.count` lines a side, `span.side` device pixels, the lines as far into it as
// the content's origin lies past a whole device pixel (`phase`, in device pixels).
QImage lineTile(const TileSpan& span, double ratio, const QPointF& phase, const QColor& colour) {
    const int count = span.count;
    // The spacing itself where the tile repeats it exactly, else the one that fits the tile.
    const double spacing = span.side / ratio / count;
    const double length = span.side / ratio;
    QImage tile(span.side, span.side, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    QPainterPath lines;
    // One line more on each side: the ones before and after reach into the tile by their width.
    for (int n = -1; n <= count; ++n) {
        lines.moveTo(n * spacing, -spacing);
        lines.lineTo(n * spacing, length + spacing);
        lines.moveTo(-spacing, n * spacing);
        lines.lineTo(length + spacing, n * spacing);
    }
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(phase);
    painter.scale(ratio, ratio);
    fillLines(painter, lines, colour);
    return tile;
}

// The grid's pixels in `pixels` (device pixels, the content's origin at `origin`) on their own.
QImage edgePixels(const QRect& pixels, const QPointF& origin, double ratio, const QSizeF& size,
                  double spacing, const QColor& colour) {
    QImage edge(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    edge.fill(Qt::transparent);
    QPainter painter(&edge);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(origin - QPointF(pixels.topLeft()));
    painter.scale(ratio, ratio);
    const QRectF area(QPointF(pixels.topLeft()) - origin, QSizeF(pixels.size()));
    fillLines(painter, linesNear(size, spacing, QRectF(area.topLeft() / ratio, area.size() / ratio)), colour);
    return edge;
}

int positiveRemainder(int value, int divisor) {
    const int remainder = value % divisor;
    return remainder < 0 ? remainder + divisor : remainder;
}

} // namespace

void paint(QPainter& painter, const QSizeF& size, double spacing, const QColor& colour) {
    // NaN fails every comparison; content too large to count lines in is no window's.
    if (!(spacing >= kMinimumSpacing) || !(size.width() > 0 && size.height() > 0) ||
        !std::isfinite(size.width() + size.height()))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double ratio = painter.device()->devicePixelRatioF();
    const QTransform transform = painter.worldTransform();
    const double deviceSpacing = spacing * ratio;
    const double lineCount = std::max(size.width(), size.height()) / spacing;
    const std::optional<TileSpan> span =
        transform.type() <= QTransform::TxTranslate ? tileSpan(deviceSpacing, lineCount) : std::nullopt;

    // The inside, in whole device pixels: a pixel apart from the line at 0 (which is not drawn),
    // from the first line past the last one (not drawn either) and from an edge of the content
    // that cuts a pixel.
    const QPointF origin = QPointF(transform.dx(), transform.dy()) * ratio;
    const auto firstAfterLastLine = [&](double length) {
        double n = 1;
        while (n * spacing < length)
            ++n;
        return n * deviceSpacing;
    };
    const double halfWidth = kLineWidth * ratio / 2;
    const int x0 = int(std::floor(origin.x() + halfWidth)) + 1;
    const int y0 = int(std::floor(origin.y() + halfWidth)) + 1;
    const int x1 = int(std::min(std::ceil(origin.x() + firstAfterLastLine(size.width()) - halfWidth) - 1,
                                std::floor(origin.x() + size.width() * ratio)));
    const int y1 = int(std::min(std::ceil(origin.y() + firstAfterLastLine(size.height()) - halfWidth) - 1,
                                std::floor(origin.y() + size.height() * ratio)));
    if (!span || x1 <= x0 || y1 <= y0) {
        fillLines(painter, path(size, spacing), colour);
        painter.restore();
        return;
    }

    // Each spacing-square holds the same cross of lines, so a tile of whole device pixels
    // repeats them exactly; Qt's rasteriser takes some fifty times longer over the outline of
    // every line than one fill of the tile. The tile and the edges are drawn in device pixels.
    const int side = span->side;
    const QPoint corner(int(std::floor(origin.x())), int(std::floor(origin.y())));
    const QPixmap tile = QPixmap::fromImage(lineTile(*span, ratio, origin - QPointF(corner), colour));
    painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    const QRect inside(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
    painter.drawTiledPixmap(
        QRectF(inside), tile,
        QPointF(positiveRemainder(x0 - corner.x(), side), positiveRemainder(y0 - corner.y(), side)));

    // The edges round it, as the lines that reach them. Drawn apart and laid on like the tile,
    // they meet the clip the way the tile does.
    const int left = corner.x(), top = corner.y();
    const int right = int(std::ceil(origin.x() + size.width() * ratio));
    const int bottom = int(std::ceil(origin.y() + size.height() * ratio));
    const QRect edges[] = {
        QRect(QPoint(left, top), QPoint(x0 - 1, bottom - 1)),
        QRect(QPoint(x1, top), QPoint(right - 1, bottom - 1)),
        QRect(QPoint(x0, top), QPoint(x1 - 1, y0 - 1)),
        QRect(QPoint(x0, y1), QPoint(x1 - 1, bottom - 1)),
    };
    for (const QRect& edge : edges) {
        if (!edge.isEmpty())
            painter.drawImage(edge.topLeft(), edgePixels(edge, origin, ratio, size, spacing, colour));
    }
    painter.restore();
}

} // namespace vantle::GridOverlay
