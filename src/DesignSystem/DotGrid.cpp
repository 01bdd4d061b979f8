#include "DesignSystem/DotGrid.h"

#include "DesignSystem/Appearance.h"
#include "DesignSystem/Palette.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>

namespace vantle {

DotGrid::DotGrid(qreal spacing, QWidget* parent) : QWidget(parent), m_spacing(spacing) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&Appearance::instance(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void DotGrid::setSpacing(qreal spacing) {
    m_spacing = spacing;
    update();
}

QList<QPointF> DotGrid::dotCenters(const QSizeF& size, qreal spacing) {
    QList<QPointF> result;
    if (!std::isfinite(spacing) || spacing < kMinimumSpacing)
        return result;
    const qreal half = spacing * 0.5;
    // Counted, not accumulated, so the positions stay exact on large canvases.
    for (qint64 row = 0;; ++row) {
        const qreal y = half + row * spacing;
        if (!(y < size.height()))
            break;
        for (qint64 column = 0;; ++column) {
            const qreal x = half + column * spacing;
            if (!(x < size.width()))
                break;
            result.append(QPointF(x, y));
        }
    }
    return result;
}

namespace {

// The dots round `centers` as one path.
QPainterPath dotPath(const QList<QPointF>& centers, const QPointF& origin) {
    const qreal radius = DotGrid::kDotDiameter / 2;
    QPainterPath dots;
    // Dots closer than their diameter overlap; the overlaps stay filled.
    dots.setFillRule(Qt::WindingFill);
    for (const QPointF& center : centers)
        dots.addEllipse(origin + center, radius, radius);
    return dots;
}

bool isWhole(qreal value) {
    return value == std::round(value);
}

} // namespace

void DotGrid::paint(QPainter& painter, const QRectF& area, qreal spacing) {
    painter.fillRect(area, DS::Palette::stage());
    const QList<QPointF> centers = dotCenters(area.size(), spacing);
    if (centers.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Each spacing-square of the grid holds the same dot in its middle, so one fill of the area
    // with that square as a tile gives the pixels of the path of all dots. Qt's rasteriser takes
    // several times longer over a path of thousands of dots than the fills of the dots one by
    // one, and a tile is quicker than either. The tile stands for the path only where its pixels
    // line up with the device's and a dot with its soft edge stays inside its square; otherwise
    // the path is filled.
    const qreal scale = painter.device()->devicePixelRatioF();
    // Widgets stand on whole device pixels; what the painter adds to that must keep them there.
    const QTransform& transform = painter.worldTransform();
    const QPointF corner = transform.map(area.topLeft()) * scale;
    const qreal half = spacing / 2;
    const bool tiles = transform.type() <= QTransform::TxTranslate && isWhole(spacing * scale) &&
                       isWhole(corner.x()) && isWhole(corner.y()) && (half - kDotDiameter / 2) * scale >= 1;
    if (tiles) {
        QPixmap tile(QSize(int(spacing * scale), int(spacing * scale)));
        tile.setDevicePixelRatio(scale);
        tile.fill(Qt::transparent);
        QPainter dot(&tile);
        dot.setRenderHint(QPainter::Antialiasing);
        dot.fillPath(dotPath({QPointF(half, half)}, {}), DS::Palette::gridDot());
        dot.end();
        // As far as the last dot's square: a square whose dot would lie on or past an edge stays out.
        const QPointF last = centers.last();
        painter.drawTiledPixmap(QRectF(area.topLeft(), QSizeF(last.x() + half, last.y() + half)) & area,
                                tile);
    } else {
        painter.fillPath(dotPath(centers, area.topLeft()), DS::Palette::gridDot());
    }
    painter.restore();
}

void DotGrid::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, rect(), m_spacing);
}

} // namespace vantle
