#pragma once

#include "Models/BackgroundFill.h"

#include <QWidget>

class QPainter;

namespace vantle {

// A view that fills its whole area with a background fill: one colour, a linear gradient along
// its angle in the unit square of the view (0° left to right, 90° top to bottom), or a radial
// gradient from the centre to the outer colour at 60 points, whatever the view's size.
class FillSwatch : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal kRadialRadius = 60;

    explicit FillSwatch(const BackgroundFill& fill, QWidget* parent = nullptr);

    const BackgroundFill& fill() const { return m_fill; }

    // Paints a fill over `rect`; the thumbnail uses it as its placeholder.
    static void paint(QPainter& painter, const QRectF& rect, const BackgroundFill& fill);
    // The start and end of a linear gradient in the unit square, y downward.
    static std::pair<QPointF, QPointF> linearEndpoints(double angleDegrees);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BackgroundFill m_fill;
};

} // namespace vantle
