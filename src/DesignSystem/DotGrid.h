#pragma once

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QWidget>

class QPainter;

namespace vantle {

// The dotted backdrop of the design canvas: `stage` over the whole area and a dot of diameter 1.5
// every `spacing` points, the first at half a spacing from the top left. It takes no pointer
// events. A spacing below one point draws no dots: the loop would never end at zero, and dots
// closer than a point are no grid anyone could see.
class DotGrid : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal kDotDiameter = 1.5;
    static constexpr qreal kMinimumSpacing = 1;

    explicit DotGrid(qreal spacing = 16, QWidget* parent = nullptr);

    qreal spacing() const { return m_spacing; }
    void setSpacing(qreal spacing);

    // The centres of the dots in an area: x = half, half + spacing, … while x < width, the same
    // for y, row by row. Empty for a spacing below one point or a non-finite one.
    static QList<QPointF> dotCenters(const QSizeF& size, qreal spacing);
    // Paints the backdrop over `area`: the stage, then the dots counted from the area's top left,
    // all in one fill. The canvas paints its own with it.
    static void paint(QPainter& painter, const QRectF& area, qreal spacing);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_spacing;
};

} // namespace vantle
