#include "DesignSystem/DesignStyle.h"

#include "DesignSystem/RoundedShape.h"

#include <QStyleFactory>
#include <QStyleOption>
#include <QToolButton>

namespace vantle {

namespace {
constexpr qreal kFocusRingRadius = 4;
}

DesignStyle::DesignStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void DesignStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const {
    // Asked for only while the control has the focus; Fusion's own frame would also wait for a Tab.
    if (element == PE_FrameFocusRect) {
        // Qt asks for a tool button's frame 3 pixels inside it, tight round the label; the ring
        // goes round the whole button, as on the design system's own buttons.
        const QRect area = qobject_cast<const QToolButton*>(widget) ? widget->rect() : option->rect;
        DS::strokeFocusRing(*painter, QRectF(area), kFocusRingRadius);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void DesignStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                     QPainter* painter, const QWidget* widget) const {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    if (control == CC_Slider && (option->state & State_HasFocus))
        DS::strokeFocusRing(*painter, QRectF(option->rect), kFocusRingRadius);
}

} // namespace vantle
