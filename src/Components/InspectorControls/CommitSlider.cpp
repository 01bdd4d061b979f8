#include "Components/InspectorControls/CommitSlider.h"

#include "DesignSystem/DesignStyle.h"

#include <QApplication>
#include <QMouseEvent>
#include <QProxyStyle>

namespace vantle {

namespace {

// Fusion pages the thumb towards a click and repeats while the button is held; the Mac moves it
// to the click. One click, one position. Over the application's style, so the slider with the
// keyboard focus shows the design system's ring like every other control.
class JumpToClickStyle : public QProxyStyle {
public:
    JumpToClickStyle() : QProxyStyle(new DesignStyle) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_Slider_AbsoluteSetButtons)
            return Qt::LeftButton;
        if (hint == SH_Slider_PageSetButtons)
            return Qt::NoButton;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

CommitSlider::CommitSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    auto* style = new JumpToClickStyle;
    style->setParent(this);
    setStyle(style);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int) {
        if (m_pointerDown)
            reportPosition();
        else
            m_stepped = true;
    });
    connect(this, &QAbstractSlider::sliderMoved, this, [this](int) { reportPosition(); });
}

void CommitSlider::reportPosition() {
    const int position = sliderPosition();
    if (position == m_lastReported)
        return;
    m_lastReported = position;
    Q_EMIT moved(position);
}

void CommitSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return event->ignore();
    m_pointerDown = true;
    m_lastReported = value();
    QSlider::mousePressEvent(event);
}

void CommitSlider::mouseReleaseEvent(QMouseEvent* event) {
    QSlider::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        endPointer();
}

void CommitSlider::endPointer() {
    if (!m_pointerDown)
        return;
    m_pointerDown = false;
    setSliderDown(false);
    Q_EMIT interactionEnded();
}

void CommitSlider::keyPressEvent(QKeyEvent* event) {
    m_stepped = false;
    m_lastReported = value();
    QSlider::keyPressEvent(event);
    if (m_stepped) {
        reportPosition();
        Q_EMIT interactionEnded();
    }
}

void CommitSlider::wheelEvent(QWheelEvent* event) {
    if (!hasFocus() || m_pointerDown)
        return event->ignore(); // the page around scrolls instead
    m_stepped = false;
    m_lastReported = value();
    QSlider::wheelEvent(event);
    if (m_stepped) {
        reportPosition();
        Q_EMIT interactionEnded();
    }
}

void CommitSlider::focusOutEvent(QFocusEvent* event) {
    QSlider::focusOutEvent(event);
    endPointer();
}

void CommitSlider::hideEvent(QHideEvent* event) {
    QSlider::hideEvent(event);
    endPointer();
}

bool CommitSlider::event(QEvent* event) {
    // A popup or dialog that takes the mouse ends the drag as a release would.
    if (event->type() == QEvent::UngrabMouse)
        endPointer();
    return QSlider::event(event);
}

} // namespace vantle
