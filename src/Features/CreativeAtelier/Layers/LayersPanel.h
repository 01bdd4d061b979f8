#pragma once

#include "DesignSystem/FocusRegion.h"

#include <QPersistentModelIndex>
#include <QThreadPool>
#include <QWidget>

class QListView;
class QMenu;
class QStackedWidget;
class QTabBar;
class QToolButton;

namespace vantle {

class AssetLibrary;
class AssetsPicker;
class Divider;
class LayerListModel;
class ProjectEditor;
class WorkspaceState;

// The design page's left-hand panel: a "Layers" tab listing everything the canvas can select
// (the Finder items, the decorations top-most first, the background) and an "Assets" tab with the
// asset picker. The list's selection is the window's canvas selection both ways; decorations
// reorder by dragging, rename in place and lock or hide from their rows. The workspace screen
// places it. Main thread only.
class LayersPanel : public QWidget, public FocusRegion {
    Q_OBJECT

public:
    enum class Tab { layers, assets };

    // The asset picker's work (imports, thumbnails, pictures added as layers) runs on `workers`.
    LayersPanel(ProjectEditor& editor, WorkspaceState& workspace, AssetLibrary& library,
                QThreadPool& workers = *QThreadPool::globalInstance(), QWidget* parent = nullptr);

    Tab tab() const;
    void setTab(Tab tab);

    QListView* list() const { return m_list; }
    LayerListModel* model() const { return m_model; }
    AssetsPicker* assetsPicker() const { return m_assets; }
    QToolButton* addDecorationButton() const { return m_addButton; }
    // The "Add a decoration" menu's items, one per creation tool.
    QList<QAction*> addDecorationActions() const;
    // The context menu of the decoration row `row`, unopened and owned by `parent`; none for
    // another row.
    QMenu* rowMenu(int row, QWidget* parent);

    // The tabs, the list, its "Add a decoration" button, the asset picker.
    QWidgetList focusOrder() const override;

private:
    void showSelection();
    void listSelectionChanged();
    void syncRenameField();
    void placeHeaderWidget();
    void applyColors();

    ProjectEditor& m_editor;
    WorkspaceState& m_workspace;
    LayerListModel* m_model;
    QTabBar* m_tabs;
    Divider* m_divider;
    QStackedWidget* m_pages;
    QListView* m_list;
    AssetsPicker* m_assets;
    QToolButton* m_addButton = nullptr;
    QMenu* m_addMenu;
    // The row whose rename field is open, as a persistent index so that it follows resets.
    QPersistentModelIndex m_renaming;
    // Set while the list is made to show the canvas selection, so that it is not written back.
    bool m_showingSelection = false;
};

} // namespace vantle
