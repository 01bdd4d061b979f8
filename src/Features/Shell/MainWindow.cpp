#include "Features/Shell/MainWindow.h"

#include "DesignSystem/Appearance.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/Symbols.h"
#include "Features/Editing/AppServices.h"
#include "Features/Editing/Document.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/Exporting/ExportPlanner.h"
#include "Features/Exporting/ExportSession.h"
#include "Features/Shell/ModeTabs.h"
#include "Features/Shell/PageFactories.h"
#include "Features/Shell/SetupSheet.h"
#include "Features/Shell/SidebarCollapse.h"
#include "Features/Shell/SidebarView.h"
#include "Features/Shell/StatusBar.h"
#include "Features/Shell/WindowFit.h"
#include "Features/Shell/WindowFocusOrder.h"
#include "Features/Shell/WindowMenus.h"
#include "Features/Shell/WorkspaceCommand.h"
#include "Features/Signing/NotarySetupSheet.h"
#include "Platform/Error.h"
#include "Platform/Localization.h"
#include "Platform/UserDefaults.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSplitter>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>

namespace vantle {

namespace {

const QString kSetupCompletedKey = QString::fromLatin1(platform::UserDefaultKeys::setupAssistantCompleted);

template <class F> void call(const F& function) {
    if (function)
        function();
}

QWidget* expandingSpacer(QWidget* parent) {
    auto* spacer = new QWidget(parent);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return spacer;
}

} // namespace

MainWindow::MainWindow(AppActions actions, AppServices& services, std::unique_ptr<Document> document,
                       QWidget* parent)
    : QMainWindow(parent), m_actions(std::move(actions)), m_services(services),
      m_document(std::move(document)),
      m_workspace(std::make_unique<WorkspaceState>(m_document ? SidebarItem::atelier : SidebarItem::home)),
      m_sidebarBeforeAtelier(ColumnVisibility::all), m_shownSelection(m_workspace->selection()) {
    if (m_document) {
        m_undoStack = std::make_unique<QUndoStack>();
        m_editor = std::make_unique<ProjectEditor>(m_document->binding());
        m_editor->setUndoStack(m_undoStack.get());
    }

    m_split = new QSplitter(Qt::Horizontal, this);
    m_split->setChildrenCollapsible(false);
    m_split->setHandleWidth(1);
    m_sidebar = new SidebarView(m_split);
    m_sidebar->setMinimumWidth(kSidebarMinimumWidth);
    m_sidebar->setMaximumWidth(kSidebarMaximumWidth);
    m_detail = new QWidget(m_split);
    auto* detail = new QVBoxLayout(m_detail);
    detail->setContentsMargins(0, 0, 0, 0);
    detail->setSpacing(0);
    m_statusBar = new StatusBar(*m_workspace, m_editor.get(), m_detail);
    detail->addWidget(m_statusBar);
    m_split->addWidget(m_sidebar);
    m_split->addWidget(m_detail);
    m_split->setStretchFactor(1, 1);
    setCentralWidget(m_split);
    m_sidebarCollapse = new SidebarCollapse(*m_split, *m_sidebar, kSidebarWidth, this);

    m_menus = new WindowMenus(
        *menuBar(), [this] { return menuContext(); }, [this](MenuCommand command) { perform(command); },
        this);
    if (m_document)
        buildToolbar();

    connect(m_sidebar, &SidebarView::selectionRequested, m_workspace.get(), &WorkspaceState::setSelection);
    connect(m_sidebar, &SidebarView::newProjectRequested, this, [this] { call(m_actions.newDocument); });
    connect(m_workspace.get(), &WorkspaceState::selectionChanged, this, [this] {
        const SidebarItem previous = m_shownSelection;
        m_shownSelection = m_workspace->selection();
        onSelectionChanged(previous);
    });
    connect(m_workspace.get(), &WorkspaceState::columnVisibilityChanged, this,
            &MainWindow::applyColumnVisibility);
    for (auto signal : {&WorkspaceState::previewDarkChanged, &WorkspaceState::showGuidesChanged,
                        &WorkspaceState::showInspectorChanged, &WorkspaceState::showLayersChanged,
                        &WorkspaceState::columnVisibilityChanged, &WorkspaceState::exportChanged})
        connect(m_workspace.get(), signal, m_menus, &WindowMenus::refresh);
    connect(m_workspace.get(), &WorkspaceState::buildRunningChanged, this, &MainWindow::updateToolbar);
    if (m_editor) {
        connect(m_editor.get(), &ProjectEditor::undoStateChanged, m_menus, &WindowMenus::refresh);
        connect(m_editor.get(), &ProjectEditor::projectChanged, this, [this] {
            m_sidebar->setProjectName(m_editor->project().name);
            updateToolbar();
            // The user has moved on: a message about what came before no longer applies.
            m_workspace->setStatusMessage(std::nullopt);
        });
        connect(m_document.get(), &Document::modifiedChanged, this, &MainWindow::updateTitle);
        connect(m_document.get(), &Document::filePathChanged, this, &MainWindow::updateTitle);
        connect(m_document.get(), &Document::projectChanged, this, [this] {
            m_sidebar->setProjectName(m_editor->project().name);
            m_menus->refresh();
        });
        m_sidebar->setProjectName(m_editor->project().name);
    }
    // Any window may reset the setup; a start window then shows the wizard again.
    connect(&platform::UserDefaults::standard(), &platform::UserDefaults::changed, this,
            [this](const QString& key) {
                if (key == kSetupCompletedKey)
                    presentSetupIfNeeded();
            });

    m_sidebar->setSelection(m_workspace->selection());
    showPage();
    if (m_document)
        collapseSidebarForAtelier();
    updateTitle();
    updateToolbar();
    // On a screen too small for the default size (1024 × 700, say) the window opens maximized.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const WindowFit::Placement placement = WindowFit::initial(
        m_document ? QSize(1320, 820) : QSize(1180, 760), screen ? screen->availableGeometry() : QRect());
    resize(placement.size);
    if (placement.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

MainWindow::~MainWindow() {
    // Pages and the status bar read the editor and the workspace: they go first.
    delete m_split;
    m_split = nullptr;
}

void MainWindow::buildToolbar() {
    m_toolbar = addToolBar(localized("Toolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toolbar->toggleViewAction()->setEnabled(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    m_toolbar->addWidget(expandingSpacer(m_toolbar));
    m_modeTabs = new ModeTabs(m_toolbar);
    m_modeTabs->setSelection(m_workspace->selection());
    m_toolbar->addWidget(m_modeTabs);
    m_toolbar->addWidget(expandingSpacer(m_toolbar));
    connect(m_modeTabs, &ModeTabs::selectionRequested, m_workspace.get(), &WorkspaceState::setSelection);

    const auto button = [this](const char* title, const char* symbol, const char* help) {
        QAction* action = m_toolbar->addAction(localized(title));
        action->setToolTip(localized(help));
        // Tinted in the appearance's colour, again when it changes.
        const auto paintIcon = [this, action, symbol] {
            action->setIcon(QIcon(Symbols::pixmap(QString::fromLatin1(symbol), 16,
                                                  DS::Palette::secondaryText(), devicePixelRatioF())));
        };
        paintIcon();
        connect(&Appearance::instance(), &Appearance::changed, action, paintIcon);
        return action;
    };
    m_previewAction =
        button("Preview in Finder", "macwindow", "Build a quick test DMG and open it in Finder");
    m_exportAction = button("Export", "square.and.arrow.up", "Open the Export Center (Ctrl+E)");
    m_inspectorAction = button("Inspector", "sidebar.trailing", "Show or hide the Inspector (Ctrl+Alt+I)");
    connect(m_previewAction, &QAction::triggered, this, &MainWindow::startFinderPreview);
    connect(m_exportAction, &QAction::triggered, this,
            [this] { WorkspaceCommand::perform(MenuCommand::exportDMG, *m_workspace); });
    connect(m_inspectorAction, &QAction::triggered, this,
            [this] { WorkspaceCommand::perform(MenuCommand::toggleInspector, *m_workspace); });
}

void MainWindow::updateToolbar() {
    if (!m_toolbar)
        return;
    const bool design = m_workspace->selection() == SidebarItem::atelier;
    for (QAction* action : {m_previewAction, m_exportAction, m_inspectorAction})
        action->setVisible(design);
    m_previewAction->setEnabled(m_editor->project().app.has_value() && !m_workspace->buildRunning());
}

void MainWindow::showPage() {
    // A page is made anew on each selection, so it never shows a state left from a visit before.
    const PageContext context{
        *m_workspace,
        m_editor.get(),
        m_services,
        [this] { call(m_actions.newDocument); },
        [this] { call(m_actions.openDocument); },
        m_actions.newDocumentWith,
        m_actions.openPackage,
        [this](std::optional<CanvasActions> actions) { setCanvasActions(std::move(actions)); },
        m_actions.buildDMG,
        m_actions.revealFile,
        m_actions.openLink,
        m_actions.openFinderPreview};
    QWidget* page = makePage(m_workspace->selection(), context);
    page->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* layout = static_cast<QVBoxLayout*>(m_detail->layout());
    if (m_page) {
        layout->replaceWidget(m_page, page);
        delete m_page;
    } else {
        layout->insertWidget(0, page, 1);
    }
    m_page = page;
    if (m_workspace->selection() != SidebarItem::atelier)
        setCanvasActions(std::nullopt);
    WindowFocusOrder::apply(*this);
}

void MainWindow::onSelectionChanged(SidebarItem previous) {
    const SidebarItem current = m_workspace->selection();
    if (current == SidebarItem::settings) {
        // Settings is a window of its own: open it and put the page back.
        call(m_actions.openSettings);
        m_workspace->setSelection(previous);
        return;
    }
    m_sidebar->setSelection(current);
    if (m_modeTabs)
        m_modeTabs->setSelection(current);
    showPage();
    if (m_document) {
        if (current == SidebarItem::atelier)
            collapseSidebarForAtelier();
        else if (previous == SidebarItem::atelier)
            restoreSidebar();
    }
    updateToolbar();
    m_menus->refresh();
}

void MainWindow::collapseSidebarForAtelier() {
    if (m_workspace->selection() != SidebarItem::atelier)
        return;
    m_sidebarBeforeAtelier = m_workspace->columnVisibility();
    m_workspace->setColumnVisibility(ColumnVisibility::detailOnly);
}

void MainWindow::restoreSidebar() {
    m_workspace->setColumnVisibility(m_sidebarBeforeAtelier == ColumnVisibility::detailOnly
                                         ? ColumnVisibility::all
                                         : m_sidebarBeforeAtelier);
}

void MainWindow::applyColumnVisibility() {
    m_sidebarCollapse->setShown(m_workspace->columnVisibility() != ColumnVisibility::detailOnly);
}

void MainWindow::updateTitle() {
    if (!m_document) {
        setWindowTitle(localized("Vantle"));
        return;
    }
    // "[*]" is where Qt draws the modified mark.
    setWindowTitle(m_document->displayName() + QStringLiteral("[*]"));
    setWindowModified(m_document->isModified());
    m_menus->refresh();
}

void MainWindow::setCanvasActions(std::optional<CanvasActions> actions) {
    m_canvas = std::move(actions);
    m_menus->refresh();
}

MenuContext MainWindow::menuContext() const {
    MenuContext context;
    context.window = m_document ? MenuContext::Window::document : MenuContext::Window::start;
    context.page = m_workspace->selection();
    context.canvasPresent = m_canvas.has_value();
    context.layerSelected = m_canvas && m_canvas->hasLayerSelection;
    context.previewDark = m_workspace->previewDark();
    context.showGuides = m_workspace->showGuides();
    context.showInspector = m_workspace->showInspector();
    context.showLayers = m_workspace->showLayers();
    context.sidebarShown = m_workspace->columnVisibility() != ColumnVisibility::detailOnly;
    if (m_editor) {
        context.modified = m_document->isModified();
        context.canUndo = m_editor->canUndo();
        context.canRedo = m_editor->canRedo();
        context.undoName = m_editor->undoActionName();
        context.redoName = m_editor->redoActionName();
    }
    applyUpdateState(context, m_actions);
    return context;
}

void MainWindow::perform(MenuCommand command) {
    using C = MenuCommand;
    if (!menuItemState(command, menuContext()).enabled)
        return;
    if (WorkspaceCommand::perform(command, *m_workspace))
        return;
    const auto canvas = [this](const auto& member) {
        if (m_canvas && (*m_canvas).*member)
            ((*m_canvas).*member)();
    };
    switch (command) {
    case C::closeWindow:
        close();
        break;
    case C::save:
    case C::saveAs:
        if (m_actions.save)
            m_actions.save(*this, command == C::saveAs);
        break;
    case C::saveDesignAsTemplate:
        canvas(&CanvasActions::saveAsTemplate);
        break;
    case C::undo:
        m_editor->undo();
        break;
    case C::redo:
        m_editor->redo();
        break;
    case C::duplicateLayer:
        canvas(&CanvasActions::duplicate);
        break;
    case C::deleteLayer:
        canvas(&CanvasActions::delete_);
        break;
    case C::bringForward:
        if (m_canvas && m_canvas->move)
            m_canvas->move(+1);
        break;
    case C::sendBackward:
        if (m_canvas && m_canvas->move)
            m_canvas->move(-1);
        break;
    case C::quickLook:
        canvas(&CanvasActions::quickLook);
        break;
    default:
        performAppCommand(command, m_actions);
        break;
    }
}

void MainWindow::presentSetupIfNeeded() {
    if (m_document || m_setupSheet || platform::UserDefaults::standard().boolValue(kSetupCompletedKey))
        return;
    SetupWizard::Outside outside = SetupWizard::Outside::standard();
    outside.updatePreferences = m_actions.updatePreferences;
    outside.openLink = m_actions.openLink;
    // The Signing page's credentials sheet; the wizard opens it without knowing that page.
    outside.showNotarySheet = [](QWidget* parent, std::function<void(bool saved)> done) {
        NotarySetupSheet::show(parent, std::move(done));
    };
    m_setupSheet = new SetupSheet(m_services.templates(), std::move(outside), this);
    m_setupSheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_setupSheet, &SetupSheet::wizardFinished, this, [this](SetupSheet::Exit exit) {
        platform::UserDefaults& defaults = platform::UserDefaults::standard();
        defaults.setValue(kSetupCompletedKey, true);
        defaults.setValue(QString::fromLatin1(platform::UserDefaultKeys::hasLaunchedBefore), true);
        if (exit == SetupSheet::Exit::quickCreate)
            m_workspace->setSelection(SidebarItem::quickCreate);
        else if (exit == SetupSheet::Exit::newProject)
            call(m_actions.newDocument);
    });
    m_setupSheet->open();
}

void MainWindow::startFinderPreview() {
    if (!m_editor)
        return;
    // The menu item may still be reached while a build runs; the window runs one at a time.
    if (m_workspace->buildRunning()) {
        m_workspace->setStatusMessage(WorkspaceState::buildRunningText());
        return;
    }
    const DMGProject& project = m_editor->project();
    QString appPath;
    try {
        appPath = ExportPlanner::appURL(project);
    } catch (const Error&) {
        // The app moved or was deleted since it was chosen: say so rather than do nothing.
        m_workspace->setStatusMessage(localized("The app could not be found."));
        return;
    }
    const std::optional<BuildRequest> request = ExportPlanner::previewRequest(project, appPath);
    if (!request) {
        m_workspace->setStatusMessage(localized("The folder for previews could not be made."));
        return;
    }
    auto opener = m_actions.openFinderPreview;
    const ExportSession::SuccessHandler open = [opener](const BuildResult& result) {
        if (opener)
            opener(result.outputURL, {});
    };
    // The application's build, as the pages' exports use it: it releases the previews of its file.
    m_workspace->startBuild([&] {
        return m_actions.buildDMG
                   ? std::make_shared<ExportSession>(*request, ExportSession::Purpose::finderPreview, open,
                                                     m_actions.buildDMG)
                   : std::make_shared<ExportSession>(*request, ExportSession::Purpose::finderPreview, open);
    });
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The split view has its width only once shown; the sidebar starts at its default width.
    if (!m_shownOnce) {
        m_shownOnce = true;
        m_split->setSizes({kSidebarWidth, std::max(1, m_split->width() - kSidebarWidth)});
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (m_actions.mayClose && !m_actions.mayClose(*this)) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

} // namespace vantle
