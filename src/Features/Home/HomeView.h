#pragma once

#include "Components/AppDropZone.h"

#include <QList>
#include <QScrollArea>
#include <functional>

class QPushButton;

namespace vantle {

class ActionTile;
class AdaptiveCardGrid;
class DSLabel;
class RecentProjectCard;
class RecentProjects;
class WorkspaceState;

namespace platform {
class UserDefaults;
}

// The start page: a greeting, the three ways to begin (a new project, Quick Create, opening a
// project), an app drop zone that leads straight into Quick Create, and the eight most recent
// projects as cards. It refreshes the recent projects each time it is made and follows them.
class HomeView : public QScrollArea {
    Q_OBJECT

public:
    // What the page asks of the application; an empty one does nothing.
    struct Outside {
        std::function<void()> newProject;  // a new document window from the default template
        std::function<void()> openProject; // the open dialog
        std::function<void(const QString& packagePath)> openPackage;
        std::function<void(const QString& path)> revealFile;
        AppDropZone::Chooser chooseApp; // empty: the system's chooser
    };

    HomeView(WorkspaceState& workspace, RecentProjects& recents, platform::UserDefaults& defaults,
             Outside outside, QWidget* parent = nullptr);

    AppDropZone* dropZone() const { return m_dropZone; }
    const QList<ActionTile*>& tiles() const { return m_tiles; } // New Project, Quick Create, Open Project
    QPushButton* showAllButton() const { return m_showAll; }
    QList<RecentProjectCard*> cards() const;
    DSLabel* emptyText() const { return m_emptyText; }
    QWidget* column() const { return m_column; }

private:
    void showRecents();

    WorkspaceState& m_workspace;
    RecentProjects& m_recents;
    platform::UserDefaults& m_defaults;
    Outside m_outside;
    QWidget* m_column;
    AppDropZone* m_dropZone;
    QList<ActionTile*> m_tiles;
    QPushButton* m_showAll;
    AdaptiveCardGrid* m_grid;
    DSLabel* m_emptyText;
};

} // namespace vantle
