#include "DesignSystem/PanelKeys.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace vantle {

namespace {

const char* const kUsesReturn = "vantleUsesReturn";

// A control that finishes an entry on Return: Qt still hands the key on to its parents, but the
// control has used it, so the panel's Return leaves it alone. An editable combo box takes the typed
// entry and a spin box its number; a text field only when it was marked so.
bool focusUsesReturn(const QWidget& panel) {
    QWidget* focus = panel.window()->focusWidget();
    if (auto* combo = qobject_cast<QComboBox*>(focus))
        return combo->isEditable();
    if (auto* field = qobject_cast<QLineEdit*>(focus))
        return !field->isReadOnly() && field->property(kUsesReturn).toBool();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(focus))
        return !spin->isReadOnly();
    return false;
}

} // namespace

void PanelKeys::markUsesReturn(QWidget& field) {
    field.setProperty(kUsesReturn, true);
}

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
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        if (focusUsesReturn(*m_panel))
            return false;
        action = &m_return;
    } else if (key->key() == Qt::Key_Escape)
        action = &m_escape;
    if (!action || !*action)
        return false;
    const std::function<void()> run = *action; // the action may replace or destroy this object
    key->accept();
    run();
    return true;
}

} // namespace vantle
