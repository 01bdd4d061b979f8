#pragma once

#include <QObject>

class QWidget;

namespace vantle {

// Paints `raisedHover` in a rounded rectangle behind a tile, row or card while the pointer is over
// it. Installed on the widget it decorates and owned by it. Not animated.
class HoverHighlight : public QObject {
    Q_OBJECT

public:
    static HoverHighlight* install(QWidget* target, qreal radius);

    bool hovering() const { return m_hovering; }
    qreal radius() const { return m_radius; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    HoverHighlight(QWidget* target, qreal radius);

    QWidget* m_target;
    qreal m_radius;
    bool m_hovering = false;
};

} // namespace vantle
