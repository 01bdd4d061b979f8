#include "DesignSystem/FocusChain.h"

#include "DesignSystem/FocusRegion.h"

#include <QSet>
#include <QWidget>
#include <algorithm>

namespace vantle::FocusChain {

namespace {

const FocusRegion* regionOf(const QWidget* widget) {
    return dynamic_cast<const FocusRegion*>(widget);
}

// The outermost region strictly inside `area` that holds `widget` (the widget itself included).
const QWidget* outermostRegionBelow(const QWidget* area, const QWidget* widget) {
    const QWidget* outermost = nullptr;
    for (const QWidget* w = widget; w && w != area; w = w->parentWidget())
        if (regionOf(w))
            outermost = w;
    return outermost;
}

QWidgetList inTabOrder(const QWidget* area) {
    QWidgetList result;
    QSet<const QWidget*> expanded;
    for (QWidget* w = area->nextInFocusChain(); w && w != area; w = w->nextInFocusChain()) {
        if (!area->isAncestorOf(w) || !takesTabFocus(w))
            continue;
        // The parts of a compound control (a spin box's field) follow it on their own.
        const bool partOfCompound = std::any_of(result.cbegin(), result.cend(), [w](const QWidget* control) {
            return control->focusProxy() && control->isAncestorOf(w);
        });
        if (partOfCompound)
            continue;
        if (const QWidget* region = outermostRegionBelow(area, w)) {
            if (!expanded.contains(region)) {
                expanded.insert(region);
                result << controlsIn(region);
            }
            continue;
        }
        result << w;
    }
    return result;
}

} // namespace

bool takesTabFocus(const QWidget* widget) {
    return widget && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

QWidgetList controlsIn(const QWidget* area) {
    if (!area)
        return {};
    QWidgetList result;
    if (const FocusRegion* region = regionOf(area)) {
        for (QWidget* part : region->focusOrder()) {
            if (takesTabFocus(part))
                result << part;
            else
                result << controlsIn(part);
        }
        return result;
    }
    if (takesTabFocus(area))
        result << const_cast<QWidget*>(area);
    result << inTabOrder(area);
    return result;
}

void link(const QWidgetList& controls) {
    QWidgetList linked;
    for (QWidget* control : controls)
        if (takesTabFocus(control) && !linked.contains(control))
            linked << control;
    for (qsizetype i = 1; i < linked.size(); ++i)
        QWidget::setTabOrder(linked[i - 1], linked[i]);
}

void linkControlsIn(const QWidget* area) {
    link(controlsIn(area));
}

} // namespace vantle::FocusChain
