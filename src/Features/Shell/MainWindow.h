#pragma once

#include "Features/CreativeAtelier/CanvasActions.h"
#include "Features/Editing/ColumnVisibility.h"
#include "Features/Editing/Document.h"
#include "Features/Editing/SidebarItem.h"
#include "Features/Shell/AppActions.h"
#include "Features/Shell/MenuCommand.h"
#include "Features/Shell/SetupSheet.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <optional>

class QAction;
class QSplitter;
class QToolBar;
class QUndoStack;

namespace vantle {

class AppServices;
class ModeTabs;
class ProjectEditor;
class SidebarCollapse;
class SidebarView;
class StatusBar;
class WindowMenus;
class WorkspaceState;

// The content of every window: the start window without a document, a document window with one.
// It owns the window's workspace state and, with a document, the project editor and its undo
// stack; it routes the sidebar's page to the page area, hides the sidebar on the design page,
// and binds its own menu bar to itself.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    static constexpr int kSidebarMinimumWidth = 200;
    static constexpr int kSidebarWidth = 224;
    static constexpr int kSidebarMaximumWidth = 280;

    // `document` none: the start window. The window takes ownership of the document. Every
    // window gets the application's services: the pages take their libraries from them.
    MainWindow(AppActions actions, AppServices& services, std::unique_ptr<Document> document = nullptr,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    WorkspaceState& workspace() const { return *m_workspace; }
    ProjectEditor* editor() const { return m_editor.get(); }
    Document* document() const { return m_document.get(); }

    SidebarView& sidebar() const { return *m_sidebar; }
    StatusBar& statusBarView() const { return *m_statusBar; }
    // None in the start window.
    ModeTabs* modeTabs() const { return m_modeTabs; }
    QWidget* page() const { return m_page; }
    WindowMenus& menus() const { return *m_menus; }
    // The toolbar's design-page buttons.
    QAction* previewInFinderAction() const { return m_previewAction; }
    QAction* exportAction() const { return m_exportAction; }
    // The first-launch sheet while it is shown.
    SetupSheet* setupSheet() const { return m_setupSheet; }

    // The design page publishes its canvas actions while it is shown; none when it is gone.
    void setCanvasActions(std::optional<CanvasActions> actions);
    MenuContext menuContext() const;
    void perform(MenuCommand command);

    // Shows the setup wizard when this is a start window and setup has not been completed.
    void presentSetupIfNeeded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildToolbar();
    void showPage();
    void onSelectionChanged(SidebarItem previous);
    void collapseSidebarForAtelier();
    void restoreSidebar();
    void applyColumnVisibility();
    void updateTitle();
    void updateToolbar();
    void startFinderPreview();

    AppActions m_actions;
    AppServices& m_services;
    std::unique_ptr<Document> m_document;
    std::unique_ptr<WorkspaceState> m_workspace;
    std::unique_ptr<QUndoStack> m_undoStack;
    std::unique_ptr<ProjectEditor> m_editor;
    std::optional<CanvasActions> m_canvas;
    ColumnVisibility m_sidebarBeforeAtelier;
    SidebarItem m_shownSelection;
    bool m_shownOnce = false;

    QSplitter* m_split = nullptr;
    SidebarView* m_sidebar = nullptr;
    SidebarCollapse* m_sidebarCollapse = nullptr;
    QWidget* m_detail = nullptr;
    QWidget* m_page = nullptr;
    StatusBar* m_statusBar = nullptr;
    QToolBar* m_toolbar = nullptr;
    ModeTabs* m_modeTabs = nullptr;
    QAction* m_previewAction = nullptr;
    QAction* m_exportAction = nullptr;
    QAction* m_inspectorAction = nullptr;
    WindowMenus* m_menus = nullptr;
    QPointer<SetupSheet> m_setupSheet;
};

} // namespace vantle
