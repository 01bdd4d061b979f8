#include "DesignSystem/WindowEscapeKey.h"

#include <QKeyEvent>
#include <QWidget>

namespace vantle {

WindowEscapeKey::WindowEscapeKey(QWidget& owner, std::function<void()> action)
    : QObject(&owner), m_owner(owner), m_action(std::move(action)) {
    owner.installEventFilter(this);
    if (owner.isVisible())
        follow(owner.window());
}

// A key no widget used travels up to its window: watching the window is watching what was left.
// The window is the one the owner is shown in now, taken again whenever it is shown.
void WindowEscapeKey::follow(QWidget* window) {
    if (m_window == window)
        return;
    if (m_window && m_window != &m_owner)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window && m_window != &m_owner)
        m_window->installEventFilter(this);
}

bool WindowEscapeKey::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_owner) {
        if (event->type() == QEvent::Show)
            follow(m_owner.window());
        else if (event->type() == QEvent::Hide)
            follow(nullptr);
    }
    if (watched != m_window || event->type() != QEvent::KeyPress || !m_owner.isVisible())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Escape || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    key->accept();
    const std::function<void()> run = m_action; // the action may destroy the owner and this object
    run();
    return true;
}

} // namespace vantle
