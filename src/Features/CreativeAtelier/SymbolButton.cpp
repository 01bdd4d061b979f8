/*
 * Draws a symbol button from a few flags. The owner sets highlighted and accented, the pointer
 * sets hovered, and paintEvent() combines them with the pressed, enabled and focus states. Each
 * setter only asks for a repaint, and does so only when its flag changes.
 */
#include "Features/CreativeAtelier/SymbolButton.h"

#include "DesignSystem/Palette.h"
#include "DesignSystem/RoundedShape.h"
#include "DesignSystem/Symbols.h"

#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>

namespace vantle {

namespace {
constexpr double kSymbolSize = 15;
}

SymbolButton::SymbolButton(const QString& symbol, QSize size, DS::ColorToken color, QWidget* parent)
    : QAbstractButton(parent), m_symbol(symbol), m_size(size), m_color(color) {
    // A click leaves the keys with the canvas; Tab still reaches the button.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::ArrowCursor);
    setFixedSize(size);
}

void SymbolButton::setHighlighted(bool highlighted) {
    // Compared apart from m_highlighted, because a click toggles a checkable button by itself.
    // Clicking the active tool again unchecks it while m_highlighted stays true;
    // setHighlighted(true) then checks it again, although the early return below skips the
    // repaint.
    if (isCheckable() && isChecked() != highlighted) {
        const QSignalBlocker quiet(this); // shows the state; asks for nothing
        setChecked(highlighted);
    }
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

void SymbolButton::setAccented(bool accented) {
    if (m_accented == accented)
        return;
    m_accented = accented;
    update();
}

void SymbolButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = rect();
    QPainterPath capsule;
    capsule.addRoundedRect(frame, frame.height() / 2, frame.height() / 2);
    // The highlight wins over hover and press, so the active tool looks the same under the
    // pointer.
    if (m_highlighted)
        painter.fillPath(capsule, DS::Palette::accent());
    else if (m_hovered || isDown())
        painter.fillPath(capsule, DS::Palette::raisedHover());
    // White comes first: an accent symbol would vanish on the accent capsule.
    const QColor colour = m_highlighted ? QColor(Qt::white)
                          : m_accented  ? DS::Palette::accent()
                                        : DS::Palette::color(m_color);
    // Centred at a fixed size whatever the button's: in a 30 × 30 button it runs from 7.5 to 22.5.
    const QRectF symbolRect(frame.center().x() - kSymbolSize / 2, frame.center().y() - kSymbolSize / 2,
                            kSymbolSize, kSymbolSize);
    // Set after the capsule is filled, so only the symbol is dimmed.
    if (!isEnabled())
        painter.setOpacity(0.45);
    Symbols::paint(painter, symbolRect, m_symbol, colour);
    if (hasFocus()) {
        painter.setOpacity(1);
        DS::strokeFocusRing(painter, frame, frame.height() / 2);
    }
}

void SymbolButton::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SymbolButton::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace vantle
