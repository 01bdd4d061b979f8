#include "Features/CreativeAtelier/CreativeAtelierView.h"

#include "CanvasEngine/BackgroundRenderer.h"
#include "Components/SaveTemplateSheet.h"
#include "DesignSystem/DSLabel.h"
#include "DesignSystem/Divider.h"
#include "DesignSystem/FocusChain.h"
#include "DesignSystem/Palette.h"
#include "Features/CreativeAtelier/AppBanner.h"
#include "Features/CreativeAtelier/Canvas/CanvasView.h"
#include "Features/CreativeAtelier/CanvasInfoBar.h"
#include "Features/CreativeAtelier/EditorToolbar.h"
#include "Features/CreativeAtelier/PictureLayerName.h"
#include "Features/CreativeAtelier/QuickLookPreview.h"
#include "Features/CreativeAtelier/SideColumn.h"
#include "Features/Editing/LayerOps.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/PictureLibrary/ImageLayerImport.h"
#include "Features/PictureLibrary/PictureFileDialog.h"
#include "Platform/Localization.h"
#include "Platform/UserDefaults.h"

#include <QEvent>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QPainter>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

namespace vantle {

namespace {

constexpr int kDividerWidth = 1;
constexpr int kInspectorMinimumWidth = 260;
constexpr int kInspectorIdealWidth = 280;
constexpr int kInspectorMaximumWidth = 360;
// Space kept between the floating toolbar and the canvas's edges.
constexpr int kToolbarInset = 12;

// The edge of a side column: the design system's hairline, as the page's other rules.
Divider* divider(QWidget* parent) {
    return new Divider(Qt::Vertical, DS::ColorToken::hairline, parent);
}

} // namespace

QThreadPool& CreativeAtelierView::standardQuickLookPool() {
    static QThreadPool* pool = [] {
        auto* made = new QThreadPool;
        made->setMaxThreadCount(1);
        return made;
    }();
    return *pool;
}

CreativeAtelierView::CreativeAtelierView(ProjectEditor& editor, WorkspaceState& workspace,
                                         platform::UserDefaults& defaults, QThreadPool& quickLookPool,
                                         QThreadPool& workers, QWidget* parent)
    : QWidget(parent), m_editor(editor), m_workspace(workspace),
      m_pictureChooser([&defaults](QWidget* owner) {
          return PictureFileDialog::one(owner, defaults, localized("Import Image"));
      }),
      m_quickLookWriter(&QuickLookPreview::write), m_quickLookPool(quickLookPool), m_workers(workers) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_layersColumn = new SideColumn(localized("Layers"), kLayersWidth, kLayersWidth, kLayersWidth,
                                    SideColumn::Edge::leading, this);
    m_layersColumn->setFades(true);
    auto* layersDivider = divider(this);
    m_layersColumn->setDivider(layersDivider);
    m_layersColumn->setObjectName(QStringLiteral("layersColumn"));

    auto* canvasColumn = m_canvasColumn = new QWidget(this);
    auto* stack = new QVBoxLayout(canvasColumn);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    m_banner = new AppBanner(editor, AppBanner::appMissing(editor.project().app), workers, canvasColumn);
    m_canvasArea = new QWidget(canvasColumn);
    auto* areaLayout = new QVBoxLayout(m_canvasArea);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    m_canvas = new CanvasView(editor, workspace, defaults, workers, m_canvasArea);
    areaLayout->addWidget(m_canvas);
    // Floats over the canvas, outside the layout, so the canvas keeps its full height.
    m_toolbar = new EditorToolbar(
        workspace, defaults, [this] { importImage(); }, m_canvasArea);
    // The canvas never gets too narrow for the toolbar, compact.
    m_canvasArea->setMinimumWidth(m_toolbar->compactWidth() + 2 * kToolbarInset);
    m_canvasArea->installEventFilter(this);
    m_canvas->viewport()->installEventFilter(this); // a scroll bar coming or going moves its bottom
    m_infoBar = new CanvasInfoBar(editor, workspace, canvasColumn);
    stack->addWidget(m_banner);
    stack->addWidget(m_canvasArea, 1);
    stack->addWidget(m_infoBar);

    m_inspectorColumn = new SideColumn(localized("Inspector"), kInspectorMinimumWidth, kInspectorIdealWidth,
                                       kInspectorMaximumWidth, SideColumn::Edge::trailing, this);
    m_inspectorColumn->setObjectName(QStringLiteral("inspectorColumn"));
    auto* inspectorDivider = divider(this);
    m_inspectorColumn->setDivider(inspectorDivider);

    row->addWidget(m_layersColumn);
    row->addWidget(layersDivider);
    row->addWidget(canvasColumn, 1);
    row->addWidget(inspectorDivider);
    row->addWidget(m_inspectorColumn);

    connect(&workspace, &WorkspaceState::showLayersChanged, this, &CreativeAtelierView::refresh);
    connect(&workspace, &WorkspaceState::showInspectorChanged, this, &CreativeAtelierView::refresh);
    connect(&editor, &ProjectEditor::projectChanged, this, &CreativeAtelierView::refresh);
    connect(&workspace, &WorkspaceState::canvasSelectionChanged, this,
            &CreativeAtelierView::canvasActionsChanged);
    refresh();
    FocusChain::linkControlsIn(this);
}

CreativeAtelierView::~CreativeAtelierView() {
    if (m_quickLook)
        m_quickLook->deleteLater();
}

void CreativeAtelierView::setPictureLibrary(const AssetLibrary& library) {
    m_canvas->controller().dropHandler().setPictureLibrary(&library);
}

void CreativeAtelierView::setLayersPanel(QWidget* panel) {
    m_layersColumn->setPanel(panel);
    FocusChain::linkControlsIn(this);
}

void CreativeAtelierView::setInspector(QWidget* inspector) {
    m_inspectorColumn->setPanel(inspector);
    FocusChain::linkControlsIn(this);
}

QWidgetList CreativeAtelierView::focusOrder() const {
    return {m_layersColumn, m_banner, m_canvas, m_toolbar, m_infoBar, m_inspectorColumn};
}

void CreativeAtelierView::refresh() {
    const auto& app = m_editor.project().app;
    const bool missing = AppBanner::appMissing(app);
    m_banner->setMissing(missing);
    m_banner->setVisible(!app || missing);
    m_layersColumn->setShown(m_workspace.showLayers());
    m_inspectorColumn->setShown(m_workspace.showInspector());
    placeToolbar();
}

QSize CreativeAtelierView::minimumSizeHint() const {
    // Both columns count, shown or not: showing one again never makes the window wider, it takes
    // its width from the canvas.
    const QSize laidOut = QWidget::minimumSizeHint();
    const int columns = m_layersColumn->minimumSizeHint().width() +
                        m_inspectorColumn->minimumSizeHint().width() + 2 * kDividerWidth;
    return {std::max(laidOut.width(), columns + m_canvasColumn->minimumSizeHint().width()), laidOut.height()};
}

bool CreativeAtelierView::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == m_canvasArea || watched == m_canvas->viewport()) && event->type() == QEvent::Resize)
        placeToolbar();
    return QWidget::eventFilter(watched, event);
}

void CreativeAtelierView::placeToolbar() {
    // Centred over the viewport, above its horizontal scroll bar, compact when the viewport is
    // too narrow for the whole bar; the canvas places the design in the part above the toolbar,
    // so it never covers the design at rest.
    const QWidget* viewport = m_canvas->viewport();
    const QRect visible(viewport->mapTo(m_canvasArea, QPoint(0, 0)), viewport->size());
    m_toolbar->setCompact(visible.width() < m_toolbar->wholeWidth() + 2 * kToolbarInset);
    m_toolbar->adjustSize();
    const QSize size = m_toolbar->sizeHint();
    m_toolbar->setGeometry(visible.left() + (visible.width() - size.width()) / 2,
                           visible.top() + visible.height() - kToolbarInset - size.height(), size.width(),
                           size.height());
    m_toolbar->raise();
    m_canvas->setBottomInset(kToolbarInset + size.height());
}

bool CreativeAtelierView::hasLayerSelection() const {
    const auto selection = m_workspace.canvasSelection();
    return selection && selection->kind() == CanvasSelection::Kind::layer;
}

void CreativeAtelierView::duplicateLayer() {
    LayerOps::duplicate(m_editor, m_workspace);
}
void CreativeAtelierView::deleteLayer() {
    LayerOps::delete_(m_editor, m_workspace);
}
void CreativeAtelierView::moveLayer(int steps) {
    LayerOps::move(m_editor, m_workspace, steps);
}

CanvasActions CreativeAtelierView::canvasActions() {
    const QPointer<CreativeAtelierView> page(this);
    const auto onPage = [page](void (CreativeAtelierView::*command)()) {
        return [page, command] {
            if (page)
                (page->*command)();
        };
    };
    return CanvasActions{
        hasLayerSelection(),
        onPage(&CreativeAtelierView::duplicateLayer),
        onPage(&CreativeAtelierView::deleteLayer),
        [page](int steps) {
            if (page)
                page->moveLayer(steps);
        },
        onPage(&CreativeAtelierView::quickLook),
        onPage(&CreativeAtelierView::saveAsTemplate),
    };
}

void CreativeAtelierView::quickLook() {
    using Result = std::optional<QuickLookPreview::Written>;
    const quint64 generation = ++*m_quickLookGeneration;
    // The watcher is the page's child: a page closed mid-work takes it along and the result with it.
    auto* watcher = new QFutureWatcher<Result>(this);
    connect(watcher, &QFutureWatcher<Result>::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (generation != *m_quickLookGeneration)
            return; // a newer request has taken over
        showQuickLook(watcher->future().result());
        Q_EMIT quickLookFinished();
    });
    // The project is a value: the worker renders its own copy while the user edits on. One
    // thread for all previews: they write the same file, so they must land in the order asked,
    // and one a newer request has overtaken before it began is skipped (a held key repeats).
    watcher->setFuture(QtConcurrent::run(&m_quickLookPool,
                                         [write = m_quickLookWriter, project = m_editor.project(),
                                          latest = m_quickLookGeneration, generation]() -> Result {
                                             if (generation != latest->load())
                                                 return std::nullopt;
                                             try {
                                                 return write(project);
                                             } catch (const std::bad_alloc&) {
                                                 return std::nullopt;
                                             }
                                         }));
}

void CreativeAtelierView::showQuickLook(const std::optional<QuickLookPreview::Written>& preview) {
    if (!preview) {
        if (m_quickLook)
            m_quickLook->close();
        return;
    }
    if (!m_quickLook)
        m_quickLook = new QuickLookWindow(window());
    if (!m_quickLook->showPreview(*preview))
        m_quickLook->close();
}

void CreativeAtelierView::saveAsTemplate() {
    if (!m_templateLibrary)
        return;
    auto* sheet = new SaveTemplateSheet(m_editor.project(), *m_templateLibrary, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

void CreativeAtelierView::importImage() {
    const std::optional<QString> path = m_pictureChooser ? m_pictureChooser(this) : std::nullopt;
    if (!path)
        return;
    // The page is only told: a page closed mid-read still gets its layer in the window. A file
    // that is no picture adds nothing, silently.
    ImageLayerImport::start(
        *path, PictureLayerName::fromPath(*path), m_editor, m_workspace, *this,
        [this](ImageLayerImport::Outcome) { Q_EMIT imageImportFinished(); }, m_workers);
}

} // namespace vantle
