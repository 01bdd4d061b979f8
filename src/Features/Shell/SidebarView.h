#pragma once

#include "Features/Editing/SidebarItem.h"

#include <QWidget>
#include <optional>

class QTreeWidget;
class QTreeWidgetItem;
class QMenu;
class QLabel;

namespace vantle {

class DSLabel;

// The sidebar column: every page in its section, a context menu per page, and above the list a
// line naming the open project. The list always has the window's page selected: a click into
// empty space or a Ctrl-click that would leave nothing selected puts the page back.
class SidebarView : public QWidget {
    Q_OBJECT

public:
    explicit SidebarView(QWidget* parent = nullptr);

    // Shows the window's page as selected; announces nothing.
    void setSelection(SidebarItem item);
    SidebarItem selection() const { return m_selection; }
    // None: no project line.
    void setProjectName(const std::optional<QString>& name);
    std::optional<QString> projectName() const;

    QTreeWidget* list() const { return m_list; }
    // The row's context menu: "Open <page>" and, for Quick Create and the design page, "New Project".
    QMenu* contextMenu(SidebarItem item, QWidget* parent);

Q_SIGNALS:
    // The user chose a page (a row or its context menu's "Open" item).
    void selectionRequested(SidebarItem item);
    void newProjectRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTreeWidgetItem* row(SidebarItem item) const;
    void onSelectionChanged();
    void paintRows();

    QWidget* m_projectLine = nullptr;
    DSLabel* m_projectName = nullptr;
    QTreeWidget* m_list = nullptr;
    SidebarItem m_selection = SidebarItem::home;
};

} // namespace vantle
