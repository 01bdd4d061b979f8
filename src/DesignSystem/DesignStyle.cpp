#include "DesignSystem/DesignStyle.h"

#include "DesignSystem/ControlColors.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/RoundedShape.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolButton>

namespace vantle {

namespace {
constexpr qreal kFocusRingRadius = 4;
constexpr qreal kSegmentRadius = 6;
} // namespace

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

void DesignStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const {
    const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
    const DS::ControlColors colors = DS::ControlColors::segment();
    // Tab bars are drawn as segmented controls: the current tab on the selected colour, the
    // others on the track, so the current one stands out in both appearances.
    if (tab && element == CE_TabBarTabShape) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillRect(option->rect, DS::Palette::color(colors.offFill));
        if (option->state & State_Selected)
            DS::fillRounded(*painter, QRectF(option->rect).adjusted(2, 2, -2, -2), kSegmentRadius - 2,
                            DS::Palette::color(colors.onFill));
        painter->restore();
        return;
    }
    if (tab && element == CE_TabBarTabLabel) {
        QStyleOptionTab inked = *tab;
        const QColor ink =
            DS::Palette::color(option->state & State_Selected ? *colors.onInk : *colors.offInk);
        inked.palette.setColor(QPalette::WindowText, ink);
        inked.palette.setColor(QPalette::ButtonText, ink);
        QProxyStyle::drawControl(element, &inked, painter, widget);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

} // namespace vantle
