#pragma once

#include <QProxyStyle>

namespace vantle {

// Fusion with the design system's keyboard-focus ring. Fusion draws its faint focus frame only
// after a Tab press, and tool buttons, tabs and list rows barely show it; this style draws the
// ring of DS::strokeFocusRing wherever a control asks for a focus frame, so every standard control
// with the keyboard focus shows the same mark as the custom-painted ones. Tab bars it draws as
// segmented controls.
class DesignStyle : public QProxyStyle {
    Q_OBJECT

public:
    DesignStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    // Tab bars as segmented controls, from the design's control colours.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    // Fusion frames no focused slider until a Tab press, and then faintly: the ring goes round it.
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
};

} // namespace vantle
