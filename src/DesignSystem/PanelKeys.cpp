#include "DesignSystem/PanelKeys.h"

#include <QKeyEvent>
#include <QWidget>

namespace vantle {

PanelKeys::PanelKeys(QWidget* panel) : QObject(panel), m_panel(panel) {
    panel->installEventFilter(this);
}

bool PanelKeys::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_panel || event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier)
        return false;
    const std::function<void()>* action = nullptr;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        action = &m_return;
    else if (key->key() == Qt::Key_Escape)
        action = &m_escape;
    if (!action || !*action)
        return false;
    const std::function<void()> run = *action; // the action may replace or destroy this object
    key->accept();
    run();
    return true;
}

} // namespace vantle
