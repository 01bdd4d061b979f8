/*
 * Turns Return, Enter, Escape and the loss of focus into two signals and leaves other keys to
 * QLineEdit.
 */
#include "Features/CreativeAtelier/Layers/LayerNameField.h"

#include "Platform/Localization.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace vantle {

LayerNameField::LayerNameField(QWidget* parent) : QLineEdit(parent) {
    setPlaceholderText(localized("Name"));
}

void LayerNameField::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The key is not passed on, so QLineEdit emits neither returnPressed nor editingFinished
        // for it.
        Q_EMIT committed(text());
        return;
    case Qt::Key_Escape:
        Q_EMIT cancelled();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void LayerNameField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason)
        Q_EMIT committed(text());
}

} // namespace vantle
