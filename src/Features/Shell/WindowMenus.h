#pragma once

#include "Features/Shell/MenuCommand.h"

#include <QObject>
#include <functional>
#include <map>

class QAction;
class QMenuBar;

namespace vantle {

// One window's menu bar: an action per command, bound to that window. Titles, enabled states
// and why an item is off come from menuItemState() and are brought up to date by refresh()
// whenever a value they depend on changes, so a toggle's title always names what choosing it
// does.
class WindowMenus : public QObject {
    Q_OBJECT

public:
    using ContextSource = std::function<MenuContext()>;
    using Handler = std::function<void(MenuCommand)>;

    WindowMenus(QMenuBar& bar, ContextSource context, Handler handler, QObject* parent = nullptr);

    QAction* action(MenuCommand command) const { return m_actions.at(command); }
    void refresh();

private:
    ContextSource m_context;
    std::map<MenuCommand, QAction*> m_actions;
};

} // namespace vantle
