#include "Support/TabWalk.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <algorithm>

namespace vantle::test {

QWidgetList tabStops(QWidget& first, int limit) {
    first.setFocus(Qt::TabFocusReason);
    QWidgetList stops;
    QWidget* focus = QApplication::focusWidget();
    while (focus && stops.size() < limit) {
        const bool again = stops.contains(focus);
        stops << focus;
        if (again)
            break;
        QTest::keyClick(focus, Qt::Key_Tab);
        focus = QApplication::focusWidget();
    }
    return stops;
}

namespace {

bool takesTab(const QWidget* widget) {
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// A part of a control that Tab reaches: the control answers the keys for it.
bool partOfAFocusableControl(const QWidget* widget, const QWidget& area) {
    for (const QWidget* parent = widget->parentWidget(); parent && parent != &area;
         parent = parent->parentWidget())
        if (takesTab(parent) && !parent->inherits("QAbstractScrollArea"))
            return true;
    return false;
}

} // namespace

QWidgetList keyboardControls(const QWidget& area) {
    QWidgetList controls;
    for (QWidget* widget : area.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(area.window()) || !widget->isEnabled() || widget->focusProxy())
            continue;
        const bool button = qobject_cast<QAbstractButton*>(widget) != nullptr;
        if (takesTab(widget) || (button && !partOfAFocusableControl(widget, area)))
            controls << widget;
    }
    return controls;
}

namespace {

// The buttons of an exclusive group are one stop, as radio buttons are: Tab reaches the checked
// one, and the arrow keys move from it to the others.
QList<QAbstractButton*> exclusiveGroupOf(const QWidget* control) {
    const auto* button = qobject_cast<const QAbstractButton*>(control);
    if (button && button->group() && button->group()->exclusive())
        return button->group()->buttons();
    return {};
}

} // namespace

QString unreached(const QWidget& area, const QWidgetList& stops) {
    QStringList lines;
    for (const QWidget* control : keyboardControls(area)) {
        const QList<QAbstractButton*> group = exclusiveGroupOf(control);
        const bool groupReached = std::any_of(group.cbegin(), group.cend(),
                                              [&stops](QWidget* member) { return stops.contains(member); });
        if (!stops.contains(control) && !groupReached)
            lines << describe(control);
    }
    return lines.join(QLatin1Char('\n'));
}

QString describe(const QWidget* control) {
    if (!control)
        return QStringLiteral("nothing");
    QString name;
    if (QAccessibleInterface* accessible =
            QAccessible::queryAccessibleInterface(const_cast<QWidget*>(control)))
        name = accessible->text(QAccessible::Name);
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(control->metaObject()->className()), name);
}

} // namespace vantle::test
