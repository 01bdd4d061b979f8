/*
 * Paints a background fill as a solid colour, a linear gradient or a radial one. The widget keeps
 * the fill from its construction and passes it to the static `paint` on each paint event, so a
 * caller with its own painter gets the same picture. Colour components are brought into range
 * before Qt sees them.
 */
#include "Components/FillSwatch.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <cmath>
#include <numbers>

namespace vantle {

namespace {

// Components outside 0…1 (hand-edited files) are clamped, NaN counts as 0.
float unit(double component) {
    // NaN needs its own test, because clamp would hand it back.
    return std::isnan(component) ? 0.0f : float(std::clamp(component, 0.0, 1.0));
}

QColor srgb(const RGBAColor& color) {
    return QColor::fromRgbF(unit(color.red), unit(color.green), unit(color.blue), unit(color.alpha));
}

} // namespace

FillSwatch::FillSwatch(const BackgroundFill& fill, QWidget* parent) : QWidget(parent), m_fill(fill) {}

// 0° gives (0, 0.5) to (1, 0.5); 45° gives about (0.15, 0.15) to (0.85, 0.85), short of the
// corners. An infinite or NaN angle counts as 0°.
std::pair<QPointF, QPointF> FillSwatch::linearEndpoints(double angleDegrees) {
    const double a = std::isfinite(angleDegrees) ? angleDegrees * std::numbers::pi / 180 : 0;
    const double dx = std::cos(a) / 2;
    const double dy = std::sin(a) / 2;
    return {QPointF(0.5 - dx, 0.5 - dy), QPointF(0.5 + dx, 0.5 + dy)};
}

void FillSwatch::paint(QPainter& painter, const QRectF& rect, const BackgroundFill& fill) {
    if (const auto* solid = fill.asSolid()) {
        painter.fillRect(rect, srgb(solid->color));
    } else if (const auto* linear = fill.asLinear()) {
        const auto [start, end] = linearEndpoints(linear->angle);
        // Width and height scale separately, so 45° in a 200 × 100 rectangle is drawn flatter, at
        // about 27°.
        auto toRect = [&rect](const QPointF& unitPoint) {
            return QPointF(rect.left() + unitPoint.x() * rect.width(),
                           rect.top() + unitPoint.y() * rect.height());
        };
        QLinearGradient gradient(toRect(start), toRect(end));
        gradient.setColorAt(0, srgb(linear->first));
        gradient.setColorAt(1, srgb(linear->second));
        painter.fillRect(rect, gradient);
    } else if (const auto* radial = fill.asRadial()) {
        QRadialGradient gradient(rect.center(), kRadialRadius);
        gradient.setColorAt(0, srgb(radial->first));
        gradient.setColorAt(1, srgb(radial->second));
        // Beyond the radius the outer colour goes on to the edges.
        gradient.setSpread(QGradient::PadSpread);
        painter.fillRect(rect, gradient);
    }
}

void FillSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, rect(), m_fill);
}

} // namespace vantle
