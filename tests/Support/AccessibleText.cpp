/*
 * Reaches the control through its accessible interface and replaces the range from 0 to the
 * current character count; a control lacking either text interface fails the test and stays
 * unchanged.
 */
#include "Support/AccessibleText.h"

#include <QAccessible>
#include <QWidget>
#include <gtest/gtest.h>

namespace vantle::test {

void setTextAccessibly(QWidget& control, const QString& text) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&control);
    if (!accessible || !accessible->editableTextInterface() || !accessible->textInterface()) {
        ADD_FAILURE() << "no editable text for " << control.accessibleName().toStdString();
        return;
    }
    accessible->editableTextInterface()->replaceText(0, accessible->textInterface()->characterCount(), text);
}

} // namespace vantle::test
