#pragma once

#include <QString>
#include <QWidgetList>

namespace vantle::test {

// The controls Tab stops at, in order, from `first` (given the focus as Tab gives it) until Tab
// comes back to a control it already stopped at, which ends the list once more, or after `limit`
// stops. A walk that goes round ends with `first`. The window must be active.
QWidgetList tabStops(QWidget& first, int limit = 400);

// The controls of `area` a person works with the keyboard: shown and enabled, each that takes the
// focus from Tab, and each button that does not, unless it is a part of a control that does (a
// stepper's arrows, which the control's arrow keys replace).
QWidgetList keyboardControls(const QWidget& area);

// Those of keyboardControls(area) that are not among `stops`, one line each, to read in a failure. A
// button of an exclusive group counts as reached with any of its group, which the arrows go through.
QString unreached(const QWidget& area, const QWidgetList& stops);

// "vantle::DSButton "Export DMG"": a control's class and accessible name.
QString describe(const QWidget* control);

} // namespace vantle::test
