#pragma once

#include "DesignSystem/FocusRegion.h"
#include "Features/CreativeAtelier/CanvasActions.h"
#include "Features/CreativeAtelier/QuickLookPreview.h"

#include <QPointer>
#include <QThreadPool>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace vantle {

namespace platform {
class UserDefaults;
}
class AppBanner;
class AssetLibrary;
class CanvasInfoBar;
class CanvasView;
class EditorToolbar;
class ProjectEditor;
class SideColumn;
class TemplateLibrary;
class WorkspaceState;

// The design page of a window with a project: the layers panel (232 points, while the workspace
// shows it), the canvas column (the app banner when the app is missing, the canvas with the
// editor toolbar floating 12 points above its bottom, the info bar) and the inspector column
// (ideally 280 points, at least 260). A narrow window takes width from the inspector first and
// then from the canvas, down to the compact toolbar's width.
// It publishes its layer commands, Quick Look and Save as Template for the window's menus.
class CreativeAtelierView : public QWidget, public FocusRegion {
    Q_OBJECT

public:
    static constexpr int kLayersWidth = 232;

    // Picks one picture file to import; none when cancelled. Injected so tests open no dialog.
    using PictureChooser = std::function<std::optional<QString>(QWidget* parent)>;
    // Renders and writes the Quick Look preview of a project; runs on a worker thread.
    using QuickLookWriter =
        std::function<std::optional<QuickLookPreview::Written>(const DMGProject& project)>;

    // Quick Look previews are rendered on `quickLookPool`, which must run one task at a time
    // (they write the same file); the app banner's inspections and imported pictures are read on
    // `workers`, as are files dropped on the canvas. A test passes pools of its own and waits on
    // them.
    CreativeAtelierView(ProjectEditor& editor, WorkspaceState& workspace, platform::UserDefaults& defaults,
                        QThreadPool& quickLookPool = standardQuickLookPool(),
                        QThreadPool& workers = *QThreadPool::globalInstance(), QWidget* parent = nullptr);
    ~CreativeAtelierView() override;

    // The layers panel and the inspector pane are built elsewhere; until one is set, the column
    // holds an empty placeholder.
    void setLayersPanel(QWidget* panel);
    void setInspector(QWidget* inspector);
    void setPictureChooser(PictureChooser chooser) { m_pictureChooser = std::move(chooser); }
    void setQuickLookWriter(QuickLookWriter writer) { m_quickLookWriter = std::move(writer); }
    // The one thread Quick Look previews are rendered and written on, for all pages of the
    // application.
    static QThreadPool& standardQuickLookPool();
    void setTemplateLibrary(TemplateLibrary* library) { m_templateLibrary = library; }
    // The picture library whose tiles, dropped on the canvas, become layers under their names.
    void setPictureLibrary(const AssetLibrary& library);

    // The window's canvas actions: enabled while a layer is selected, whether or not it still exists.
    bool hasLayerSelection() const;
    void duplicateLayer();
    void deleteLayer();
    void moveLayer(int steps);
    // Renders and writes the preview of the project as it is now on a worker thread, then shows it;
    // a failure closes any preview open and shows nothing. Of requests made while one runs, the
    // newest wins: an older result arriving later is dropped.
    void quickLook();
    void saveAsTemplate();
    // The commands above as the window's menus offer them while the page is shown; each does
    // nothing once the page is gone, since the menus may outlive it.
    CanvasActions canvasActions();
    // What the image tool's button runs: the chosen file is read and decoded on a worker thread,
    // and a picture becomes a layer back on the main thread (ImageLayerImport); anything else adds
    // nothing.
    void importImage();

    // The layers column, the app banner, the canvas, its floating toolbar, the info bar and the
    // inspector column.
    QWidgetList focusOrder() const override;

    CanvasView* canvas() const { return m_canvas; }
    EditorToolbar* toolbar() const { return m_toolbar; }
    CanvasInfoBar* infoBar() const { return m_infoBar; }
    AppBanner* banner() const { return m_banner; }
    QuickLookWindow* quickLookWindow() const { return m_quickLook; }

    // That of the page with both side columns shown, whether they are or not.
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The canvas selection changed, and with it whether canvasActions() has a layer selected.
    void canvasActionsChanged();
    // The newest Quick Look request has ended: its preview is shown, or the failure closed it.
    void quickLookFinished();
    // An import the image tool started has ended, with a layer added or not.
    void imageImportFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void placeToolbar();
    void showQuickLook(const std::optional<QuickLookPreview::Written>& preview);

    ProjectEditor& m_editor;
    WorkspaceState& m_workspace;
    PictureChooser m_pictureChooser;
    QuickLookWriter m_quickLookWriter;
    QThreadPool& m_quickLookPool;
    QThreadPool& m_workers;
    // Shared with the workers, which skip a request overtaken before it began.
    std::shared_ptr<std::atomic<quint64>> m_quickLookGeneration = std::make_shared<std::atomic<quint64>>(0);
    TemplateLibrary* m_templateLibrary = nullptr;
    SideColumn* m_layersColumn;
    SideColumn* m_inspectorColumn;
    AppBanner* m_banner;
    QWidget* m_canvasColumn;
    QWidget* m_canvasArea;
    CanvasView* m_canvas;
    EditorToolbar* m_toolbar;
    CanvasInfoBar* m_infoBar;
    QPointer<QuickLookWindow> m_quickLook;
};

} // namespace vantle
