/*
 * Measures a real document window while it is resized, its columns and sidebar are shown, and its
 * zoom and background change. A test makes a change, lets posted events and slides finish, and
 * only then compares rectangles, because sizes read earlier belong to a layout still on its way.
 * DesignPage finds the parts of the page and gives their rectangles, and expectColumnsFit holds
 * the rules shared by most of the tests. The recurring demand is that a change inside the window
 * never makes the window itself wider.
 */
#include "Application/AppFixture.h"
#include "Features/CreativeAtelier/Canvas/CanvasView.h"
#include "Features/CreativeAtelier/CanvasInfoBar.h"
#include "Features/CreativeAtelier/CreativeAtelierView.h"
#include "Features/CreativeAtelier/EditorToolbar.h"
#include "Features/CreativeAtelier/Layers/LayersPanel.h"
#include "Features/Editing/AppServices.h"
#include "Features/Editing/Document.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/Shell/DocumentController.h"
#include "Features/Shell/MainWindow.h"
#include "Features/Shell/MenuCommand.h"
#include "Features/Shell/SidebarView.h"
#include "Features/Shell/WindowMenus.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QVariantAnimation>
#include <gtest/gtest.h>

namespace vantle {
namespace {

// Handling a resize can post further layout work, so the events are processed for several turns
// rather than one.
void settle() {
    for (int turn = 0; turn < 3; ++turn)
        QApplication::processEvents();
}

// The columns slide in and out; what the tests hold is where they land.
void waitForMotion(const QWidget& view) {
    // Counts only animations named "motion" below the view. With none running it returns at once,
    // so the change that starts the slide must come before the call.
    EXPECT_TRUE(QTest::qWaitFor([&view] {
        for (const QVariantAnimation* animation :
             view.findChildren<QVariantAnimation*>(QStringLiteral("motion")))
            if (animation->state() == QAbstractAnimation::Running)
                return false;
        return true;
    })) << "a motion was still running";
}

// Maps to the top-level window, so widgets nested at different depths can be compared with one
// another and with the window's rectangle.
QRect inWindow(const QWidget& widget) {
    return QRect(widget.mapTo(widget.window(), QPoint(0, 0)), widget.size());
}

// The view and columns are looked up once, on construction, and are null when the window shows
// another page, so tests assert them before use. The view has to stay the first member, because
// the other two are initialised from it. The rectangles are worked out at each call and so follow
// later resizes and zooms.
struct DesignPage {
    CreativeAtelierView* view;
    QWidget* layers;
    QWidget* inspector;

    explicit DesignPage(const MainWindow& window)
        : view(qobject_cast<CreativeAtelierView*>(window.page())),
          layers(view ? view->findChild<QWidget*>(QStringLiteral("layersColumn")) : nullptr),
          inspector(view ? view->findChild<QWidget*>(QStringLiteral("inspectorColumn")) : nullptr) {}

    // The drawn installer window, title bar included, in the canvas viewport's coordinates.
    QRectF design() const {
        const DMGProject& project = view->canvas()->controller().editor().project();
        // The window's content begins at y 0 and the title bar lies above it, hence -32. A window
        // of 600 by 400 spans (0, -32) to (600, 400), 432 high before zoom.
        return QRectF(view->canvas()->viewportPoint({0, -32}),
                      view->canvas()->viewportPoint({project.window.width, project.window.height}));
    }
    QRectF toolbar() const {
        const QWidget* viewport = view->canvas()->viewport();
        // geometry() is relative to the toolbar's parent, so its corner is mapped from there.
        // mapFrom() needs that parent to be an ancestor of the viewport.
        return QRectF(
            viewport->mapFrom(view->toolbar()->parentWidget(), view->toolbar()->geometry().topLeft()),
            view->toolbar()->size());
    }
};

// The window's three columns lie side by side within it, each at least as wide as its minimum,
// and the canvas keeps room for the toolbar.
void expectColumnsFit(const MainWindow& window, const DesignPage& page, const char* when) {
    const QRect inside = window.rect();
    const CanvasView& canvas = *page.view->canvas();
    for (const QWidget* part : {page.layers, static_cast<QWidget*>(page.view->canvas()), page.inspector,
                                static_cast<QWidget*>(page.view->infoBar())}) {
        // A hidden widget can keep the geometry of an earlier layout, so only visible parts are
        // measured.
        if (part->isVisible()) {
            EXPECT_TRUE(inside.contains(inWindow(*part))) << when << " " << part->metaObject()->className();
        }
    }
    if (page.layers->isVisible()) {
        EXPECT_GE(page.layers->width(), page.layers->minimumWidth()) << when;
    }
    if (page.inspector->isVisible()) {
        EXPECT_GE(page.inspector->width(), page.inspector->minimumWidth()) << when;
    }
    // A toolbar 500 wide needs a canvas of at least 524.
    EXPECT_GE(canvas.width(), page.view->toolbar()->width() + 24) << when;
    const QWidget* bar = page.view->infoBar();
    // Direct children only: their geometry() is in the bar's own coordinates, while that of deeper
    // widgets is relative to some other parent.
    for (const QWidget* child : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible()) {
            EXPECT_TRUE(bar->rect().contains(child->geometry())) << when << " info bar";
        }
    }
}

// A new document window as the application makes one, on the screen; its tests size it.
struct DocumentWindowLayout : ::testing::Test, AppFixture {
    MainWindow* const window = &documentWindow(AppServices::newProjectTemplate());

    void SetUp() override { ASSERT_TRUE(QTest::qWaitForWindowExposed(window)); }

    // The size is a request: the window does not go below its minimum, so tests that ask for less
    // read the width back.
    void resizeTo(int width, int height) {
        window->resize(width, height);
        settle();
    }
};

TEST_F(DocumentWindowLayout, ASmallScreensWindowHoldsBothColumnsAndTheToolbarClearsTheDesign) {
    resizeTo(1024, 700);
    const DesignPage page(*window);
    ASSERT_TRUE(page.view && page.layers && page.inspector);
    // Shows that the columns' minimum widths did not force the window beyond the size asked for.
    EXPECT_EQ(window->size(), QSize(1024, 700));
    ASSERT_TRUE(page.layers->isVisible() && page.inspector->isVisible());
    ASSERT_TRUE(page.layers->findChild<LayersPanel*>()) << "the real panel, whose minimum counts";
    expectColumnsFit(*window, page, "1024 × 700");
    // At full size, so the toolbar cannot clear the design merely because the design was zoomed
    // out.
    EXPECT_DOUBLE_EQ(window->workspace().zoom(), 1);
    EXPECT_FALSE(page.toolbar().intersects(page.design()))
        << "toolbar " << page.toolbar().top() << " design bottom " << page.design().bottom();
    EXPECT_TRUE(QRectF(page.view->canvas()->viewport()->rect()).contains(page.toolbar()));
}

TEST_F(DocumentWindowLayout, ShowingAColumnAgainNeverWidensTheWindow) {
    WorkspaceState& workspace = window->workspace();
    const DesignPage page(*window);
    ASSERT_TRUE(page.view);
    struct Case {
        const char* column;
        // A pointer to the setter lets both columns go through exactly the same steps.
        void (WorkspaceState::*show)(bool);
    };
    for (const Case& c : {Case{"inspector", &WorkspaceState::setShowInspector},
                          Case{"layers", &WorkspaceState::setShowLayers}}) {
        for (int width : {1024, 600}) { // 600: narrower than the window may be with the column hidden
            // Each round starts from the same wide window, and the column is hidden there before
            // the window is narrowed.
            resizeTo(1024, 700);
            (workspace.*c.show)(false);
            waitForMotion(*page.view);
            settle();
            resizeTo(width, 700);
            // Read back, not taken from the request: asked for 600, the window may stop at a
            // larger minimum, and it is that width which showing the column must not change.
            const int hidden = window->width();
            (workspace.*c.show)(true);
            waitForMotion(*page.view);
            settle();
            EXPECT_EQ(window->width(), hidden) << c.column << " at " << width;
            expectColumnsFit(*window, page, c.column);
        }
    }
}

TEST_F(DocumentWindowLayout, TheSidebarShownOnTheDesignPageOfASmallScreensWindowFitsBesideBothColumns) {
    resizeTo(1024, 700);
    const DesignPage page(*window);
    ASSERT_TRUE(page.view);
    window->perform(MenuCommand::toggleSidebar);
    // The sidebar slides in; once it is in, its bounds are its own again and its width within them.
    const QWidget& sidebar = window->sidebar();
    ASSERT_TRUE(QTest::qWaitFor([&sidebar] {
        return sidebar.isVisible() && sidebar.minimumWidth() == MainWindow::kSidebarMinimumWidth &&
               sidebar.maximumWidth() == MainWindow::kSidebarMaximumWidth &&
               sidebar.width() >= MainWindow::kSidebarMinimumWidth;
    }));
    settle();
    // The sidebar's room has to come out of the page, not out of a wider window; the toolbar
    // turning compact below is part of how it fits.
    EXPECT_EQ(window->width(), 1024);
    expectColumnsFit(*window, page, "with the sidebar");
    EXPECT_TRUE(page.view->toolbar()->isCompact());
    EXPECT_FALSE(page.toolbar().intersects(page.design()));
}

TEST_F(DocumentWindowLayout, AtItsMinimumWidthNeitherTheZoomNorTheWarningWidensTheWindow) {
    resizeTo(300, 700); // as narrow as it goes
    const DesignPage page(*window);
    ASSERT_TRUE(page.view);
    // The width the window really stopped at, which every later round is compared with.
    const int narrowest = window->width();
    WorkspaceState& workspace = window->workspace();
    ProjectEditor& editor = page.view->canvas()->controller().editor();
    const auto fill = [&editor](double grey) {
        // Goes through the editor like any edit, so the page responds to the new fill. Equal
        // channels give a pure grey, from 1 for white to 0 for black.
        editor.change(QStringLiteral("Fill"), [grey](DMGProject& p) {
            p.background.fill = BackgroundFill::solid({grey, grey, grey, 1});
        });
    };
    // Tries each zoom step with all three fills, since either change can alter what the page's
    // bars show, and a bar that needed more room would push the window wider.
    for (double zoom : WorkspaceState::kZoomSteps) {
        workspace.setZoom(zoom);
        for (double grey : {1.0, 0.5, 0.0}) { // hard to read in Dark Mode, easy to read, hard in Light Mode
            fill(grey);
            settle();
            EXPECT_EQ(window->width(), narrowest) << "zoom " << zoom << " grey " << grey;
        }
    }
    expectColumnsFit(*window, page, "the narrowest window");
}

// Zooming must hold still the point in the middle of the free canvas, not the design's corner or
// its own centre.
TEST_F(DocumentWindowLayout, ZoomInFromTheMenuKeepsWhatIsAtTheCentre) {
    resizeTo(1024, 700);
    const DesignPage page(*window);
    ASSERT_TRUE(page.view);
    CanvasView& canvas = *page.view->canvas();
    // The centre of the part of the canvas above the toolbar.
    const QPointF centre(canvas.viewport()->width() / 2.0, page.toolbar().top() / 2);
    // Remembers which point of the design lies there before the zoom; the origin is taken off
    // first because contentPoint() counts from the drawn window.
    const QPointF under = canvas.controller().contentPoint(centre - canvas.windowOrigin());
    // Triggers the menu's own action instead of setting the zoom, so the path from command to
    // canvas is tested too.
    window->menus().action(MenuCommand::zoomIn)->trigger();
    settle();
    EXPECT_DOUBLE_EQ(window->workspace().zoom(), 1.25);
    // Asks where the remembered point is drawn now; it may have moved by at most one point in each
    // direction.
    EXPECT_NEAR(canvas.viewportPoint(under).x(), centre.x(), 1);
    EXPECT_NEAR(canvas.viewportPoint(under).y(), centre.y(), 1);
}

} // namespace
} // namespace vantle
