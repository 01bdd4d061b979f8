#pragma once

#include <QWidgetList>

namespace vantle::FocusChain {

// Whether Tab may stop at the widget: its focus policy, shown or not, enabled or not.
bool takesTabFocus(const QWidget* widget);

// The controls inside `area` (the area itself first when it takes the focus) in the order Tab
// should visit them: a FocusRegion's own order; otherwise the window's tab order as it stands,
// each region inside the area expanded in its own order where its first control stands.
QWidgetList controlsIn(const QWidget* area);

// Puts the controls into the window's tab chain one after the other, right after the first of
// them; those that take no Tab focus are left out.
void link(const QWidgetList& controls);

// link(controlsIn(area)): a region calls it on itself when its controls change.
void linkControlsIn(const QWidget* area);

} // namespace vantle::FocusChain
