#include "DesignSystem/LinearProgress.h"

#include "DesignSystem/Appearance.h"
#include "DesignSystem/NumberText.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/RoundedShape.h"

#include <QPainter>
#include <cmath>

namespace vantle {

LinearProgress::LinearProgress(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_timer.setInterval(30);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_phase = (m_phase + 1) % 100;
        update();
    });
    connect(&Appearance::instance(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void LinearProgress::setFraction(std::optional<double> fraction) {
    if (fraction && !std::isfinite(*fraction))
        fraction.reset();
    if (fraction == m_fraction)
        return;
    m_fraction = fraction;
    setAccessibleDescription(fraction ? NumberText::percent(std::clamp(*fraction, 0.0, 1.0)) : QString());
    updateTimer();
    update();
}

void LinearProgress::updateTimer() {
    if (isVisible() && isIndeterminate())
        m_timer.start();
    else
        m_timer.stop();
}

void LinearProgress::showEvent(QShowEvent*) {
    updateTimer();
}

void LinearProgress::hideEvent(QHideEvent*) {
    m_timer.stop();
}

void LinearProgress::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF track(0, (height() - 6) / 2.0, width(), 6);
    DS::fillRounded(painter, track, 3, DS::Palette::border());
    painter.save();
    painter.setClipPath(DS::roundedPath(track, 3));
    if (m_fraction) {
        const double share = std::clamp(*m_fraction, 0.0, 1.0);
        DS::fillRounded(painter, QRectF(track.left(), track.top(), track.width() * share, track.height()), 3,
                        DS::Palette::accent());
    } else {
        const double segment = track.width() * 0.3;
        const double x = -segment + (track.width() + segment) * (m_phase / 100.0);
        DS::fillRounded(painter, QRectF(x, track.top(), segment, track.height()), 3, DS::Palette::accent());
    }
    painter.restore();
}

} // namespace vantle
