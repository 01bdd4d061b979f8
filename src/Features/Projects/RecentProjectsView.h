#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class QLineEdit;
class QMenu;
class QTableView;

namespace vantle {

class DSButton;
class RecentProjects;
class RecentProjectsTableModel;

// Every project the recent projects know, in their order, as a table that can be searched; a row
// opens on a double-click or Return, and its menu opens it, shows it in the file manager or
// removes it from the list. Refreshes the recent projects each time it is made and follows them.
class RecentProjectsView : public QWidget {
    Q_OBJECT

public:
    // What the page asks of the application; an empty one does nothing.
    struct Outside {
        std::function<void()> openProject; // the open dialog
        std::function<void(const QString& packagePath)> openPackage;
        std::function<void(const QString& path)> revealFile;
    };

    RecentProjectsView(RecentProjects& recents, Outside outside, QWidget* parent = nullptr);

    DSButton* openButton() const { return m_openButton; }
    QLineEdit* searchField() const { return m_search; }
    QTableView* table() const { return m_table; }
    RecentProjectsTableModel* model() const { return m_model; }
    // "No Recent Projects", shown in place of the search field and table while the list is empty.
    QWidget* emptyView() const { return m_empty; }

    // The menu of a click at `position` in the table's viewport: none on empty space. The caller
    // owns it.
    QMenu* contextMenuAt(const QPoint& position);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showItems();
    void open(const QString& packagePath);

    RecentProjects& m_recents;
    Outside m_outside;
    DSButton* m_openButton;
    QLineEdit* m_search;
    QTableView* m_table;
    RecentProjectsTableModel* m_model;
    QWidget* m_empty;
};

} // namespace vantle
