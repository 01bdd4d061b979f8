#include "DesignSystem/HoverHighlight.h"

#include "DesignSystem/Palette.h"
#include "DesignSystem/RoundedShape.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace vantle {

HoverHighlight* HoverHighlight::install(QWidget* target, qreal radius) {
    return new HoverHighlight(target, radius);
}

HoverHighlight::HoverHighlight(QWidget* target, qreal radius)
    : QObject(target), m_target(target), m_radius(radius) {
    target->setAttribute(Qt::WA_Hover);
    target->installEventFilter(this);
}

bool HoverHighlight::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_target)
        return false;
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::HoverEnter:
        if (!m_hovering) {
            m_hovering = true;
            m_target->update();
        }
        break;
    case QEvent::Leave:
    case QEvent::HoverLeave:
    case QEvent::Hide:
        if (m_hovering) {
            m_hovering = false;
            m_target->update();
        }
        break;
    case QEvent::Paint:
        // Runs inside the widget's paint event, before its own painting: the highlight lies
        // behind the content.
        // A disabled tile offers nothing to click, so it does not light up under the pointer.
        if (m_hovering && m_target->isEnabled()) {
            QPainter painter(m_target);
            DS::fillRounded(painter, m_target->rect(), m_radius, DS::Palette::raisedHover());
        }
        break;
    default:
        break;
    }
    return false;
}

} // namespace vantle
