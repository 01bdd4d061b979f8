#include "Components/InspectorControls/ToggleSwitch.h"

#include "DesignSystem/Appearance.h"
#include "DesignSystem/ControlColors.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/RoundedShape.h"

#include <QPainter>

namespace vantle {

ToggleSwitch::ToggleSwitch(bool on, QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setChecked(on);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedSize(kSize);
    // A click or Space toggles with a click; a screen reader's "Toggle" toggles without one. Every
    // toggle but setOn()'s is the user's.
    connect(this, &QAbstractButton::toggled, this, [this](bool checked) {
        if (!m_filling)
            Q_EMIT switched(checked);
    });
    connect(&Appearance::instance(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void ToggleSwitch::setOn(bool on) {
    m_filling = true;
    setChecked(on);
    m_filling = false;
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : 0.45);
    const QRectF track = QRectF(rect());
    const qreal radius = track.height() / 2;
    const bool on = isChecked();
    const DS::ControlColors colors = DS::ControlColors::toggleSwitch();
    DS::fillRounded(painter, track, radius, DS::Palette::color(on ? colors.onFill : colors.offFill));
    if (!on)
        DS::strokeInside(painter, track, radius, DS::Palette::hairline(), 1);
    if (isDown())
        DS::fillRounded(painter, track, radius, DS::Palette::hairline());
    // The knob: white in both appearances, as the Mac's, with a hairline to lift it off a light track.
    const qreal inset = 1.5;
    const qreal knob = track.height() - 2 * inset;
    const qreal x = on ? track.right() - inset - knob : track.left() + inset;
    const QRectF knobRect(x, track.top() + inset, knob, knob);
    DS::fillRounded(painter, knobRect, knob / 2, Qt::white);
    DS::strokeInside(painter, knobRect, knob / 2, DS::Palette::hairline(), 0.5);
    if (hasFocus())
        DS::strokeFocusRing(painter, track, radius);
}

} // namespace vantle
