#include "Features/Shell/WindowFocusOrder.h"

#include "DesignSystem/FocusChain.h"
#include "Features/Shell/MainWindow.h"
#include "Features/Shell/SidebarView.h"
#include "Features/Shell/StatusBar.h"

#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

namespace vantle::WindowFocusOrder {

namespace {

QWidgetList toolbarControls(QToolBar& toolbar) {
    QWidgetList controls;
    for (QAction* action : toolbar.actions()) {
        QWidget* widget = toolbar.widgetForAction(action);
        if (!widget)
            continue;
        if (auto* button = qobject_cast<QToolButton*>(widget);
            button && !qobject_cast<QWidgetAction*>(action)) {
            // Like the Mac's toolbar buttons: a click leaves the focus where it was, Tab stops here.
            button->setFocusPolicy(Qt::TabFocus);
            controls << button;
        } else {
            controls << FocusChain::controlsIn(widget);
        }
    }
    return controls;
}

} // namespace

void apply(MainWindow& window) {
    QWidgetList order;
    if (auto* toolbar = window.findChild<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
        order << toolbarControls(*toolbar);
    order << FocusChain::controlsIn(&window.sidebar()) << FocusChain::controlsIn(window.page())
          << FocusChain::controlsIn(&window.statusBarView());
    FocusChain::link(order);
}

} // namespace vantle::WindowFocusOrder
