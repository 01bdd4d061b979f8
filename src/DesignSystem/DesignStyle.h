#pragma once

#include <QProxyStyle>

namespace vantle {

// Fusion with the design system's keyboard-focus ring. Fusion draws its faint focus frame only
// after a Tab press, and tool buttons, tabs and list rows barely show it; this style draws the
// ring of DS::strokeFocusRing wherever a control asks for a focus frame, so every standard control
// with the keyboard focus shows the same mark as the custom-painted ones.
class DesignStyle : public QProxyStyle {
    Q_OBJECT

public:
    DesignStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    // Fusion frames no focused slider until a Tab press, and then faintly: the ring goes round it.
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
};

} // namespace vantle
