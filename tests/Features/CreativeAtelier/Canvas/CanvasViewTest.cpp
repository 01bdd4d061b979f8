#include "Features/CreativeAtelier/Canvas/CanvasView.h"

#include "AppBundle/AppBundleFixture.h"
#include "CanvasFixture.h"
#include "DesignSystem/DotGrid.h"
#include "Features/Editing/ZoomSteps.h"
#include "Platform/Images/PNGWriter.h"

#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>
#include <QMimeData>
#include <QNativeGestureEvent>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPointingDevice>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace vantle {
namespace {

// The canvas widget over a fixture's editing core, driven by real mouse, key, wheel and drop
// events. The window of 640 × 400 points sits centred at zoom 1; the layer lies clear of the
// Finder items.
struct CanvasViewFixture : test::CanvasFixture {
    CanvasView view{editor, workspace, defaults};
    QUuid layerID;

    CanvasViewFixture() {
        layerID = addLayer({250, 20, 80, 60});
        view.resize(900, 700);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    QWidget* surface() { return view.viewport(); }
    QPoint at(double x, double y) { return view.viewportPoint({x, y}).toPoint(); }

    void press(double x, double y) { QTest::mousePress(surface(), Qt::LeftButton, {}, at(x, y)); }
    void move(double x, double y) { QTest::mouseMove(surface(), at(x, y)); }
    void release(double x, double y) { QTest::mouseRelease(surface(), Qt::LeftButton, {}, at(x, y)); }

    void key(int code, const QString& text = {}, Qt::KeyboardModifiers modifiers = {}) {
        QKeyEvent event(QEvent::KeyPress, code, modifiers, text);
        QApplication::sendEvent(&view, &event);
    }

    void wheel(int delta, Qt::KeyboardModifiers modifiers, QPointF p = {}) {
        if (p.isNull())
            p = at(10, 10);
        QWheelEvent event(p, surface()->mapToGlobal(p), {}, {0, delta}, Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(surface(), &event);
    }

    // Drops the files on the canvas and waits for the background work of an accepted drop.
    bool drop(const QString& path) {
        QSignalSpy finished(&view.controller().dropHandler(), &CanvasDropHandler::dropFinished);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        // The drag enters first: Qt delivers a drop only to the widget the drag entered.
        QDragEnterEvent enter(at(300, 200), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(surface(), &enter);
        EXPECT_TRUE(view.controller().dropTargeted());
        QDropEvent event(QPointF(at(300, 200)), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(surface(), &event);
        EXPECT_FALSE(view.controller().dropTargeted());
        return event.isAccepted() && (finished.count() > 0 || finished.wait(10000));
    }
};

TEST(CanvasView, DraggingALayerIsOneMoveLayerStep) {
    CanvasViewFixture f;
    f.press(270, 40);
    f.move(280, 45);
    f.move(300, 60);
    f.release(300, 60);
    EXPECT_EQ(f.layer(0).frame, (CanvasRect{280, 40, 80, 60}));
    EXPECT_EQ(f.steps(), QStringList{QStringLiteral("Move Layer")});
    EXPECT_EQ(f.workspace.canvasSelection(), CanvasSelection::layer(f.layerID));
}

TEST(CanvasView, TwoPointsOfTravelRecordNothing) {
    CanvasViewFixture f;
    f.press(270, 40);
    f.move(272, 40);
    f.release(272, 40);
    EXPECT_EQ(f.layer(0).frame, (CanvasRect{250, 20, 80, 60}));
    EXPECT_TRUE(f.steps().isEmpty());
    EXPECT_EQ(f.workspace.canvasSelection(), CanvasSelection::layer(f.layerID)); // the press still selects
}

TEST(CanvasView, ARightClickOpensTheMenuWithoutSelecting) {
    CanvasViewFixture f;
    QTest::mouseClick(f.surface(), Qt::RightButton, {}, f.at(270, 40));
    QContextMenuEvent menu(QContextMenuEvent::Mouse, f.at(270, 40), f.surface()->mapToGlobal(f.at(270, 40)));
    QApplication::sendEvent(f.surface(), &menu);
    EXPECT_EQ(f.workspace.canvasSelection(), CanvasSelection::window());
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    popup->close();
}

TEST(CanvasView, ALostGrabEndsTheDragAsARelease) {
    CanvasViewFixture f;
    f.press(270, 40);
    f.move(290, 40);
    QFocusEvent lost(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(&f.view, &lost);
    EXPECT_EQ(f.steps(), QStringList{QStringLiteral("Move Layer")});
    EXPECT_FALSE(f.view.controller().drag());
    f.move(200, 200); // the rest of the gesture no longer moves anything
    f.release(200, 200);
    EXPECT_EQ(f.layer(0).frame, (CanvasRect{270, 20, 80, 60}));
}

TEST(CanvasView, KeysNudgeDeleteAndSwitchTools) {
    CanvasViewFixture f;
    f.workspace.setCanvasSelection(CanvasSelection::layer(f.layerID));
    f.key(Qt::Key_Right);
    f.key(Qt::Key_Down, {}, Qt::ShiftModifier);
    EXPECT_EQ(f.layer(0).frame, (CanvasRect{251, 30, 80, 60}));
    f.key(Qt::Key_T, QStringLiteral("t"));
    EXPECT_EQ(f.workspace.tool(), CanvasTool::text);
    f.key(Qt::Key_V, QStringLiteral("v"), Qt::KeypadModifier | Qt::GroupSwitchModifier);
    EXPECT_EQ(f.workspace.tool(), CanvasTool::select);
    f.key(Qt::Key_Backspace);
    EXPECT_TRUE(f.project.layers.isEmpty());
    EXPECT_EQ(f.steps().constLast(), QStringLiteral("Delete Layer"));
}

TEST(CanvasView, DroppedFilesAddAPictureOrSetTheApp) {
    CanvasViewFixture f;
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    const QString picture = f.folder.filePath(QStringLiteral("Logo.png"));
    ASSERT_TRUE(test::writeFile(picture, platform::images::PNGWriter::encode(image, 72).bytes));
    ASSERT_TRUE(f.drop(picture));
    ASSERT_EQ(f.project.layers.size(), 2);
    EXPECT_EQ(f.layer(1).name, QStringLiteral("Logo"));

    const QString app = f.folder.filePath(QStringLiteral("Tool.app"));
    ASSERT_TRUE(
        test::makeAppBundle(app, {{"CFBundleName", "Tool"}, {"CFBundleIdentifier", "com.example.tool"}}));
    ASSERT_TRUE(f.drop(app));
    ASSERT_TRUE(f.project.app);
    EXPECT_EQ(f.project.app->name, QStringLiteral("Tool"));
    EXPECT_EQ(f.steps(), (QStringList{QStringLiteral("Add Image"), QStringLiteral("Choose App")}));
}

TEST(CanvasView, ControlWheelStepsTheZoomAndAPlainWheelDoesNot) {
    CanvasViewFixture f;
    f.wheel(120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(f.workspace.zoom(), 1.25);
    f.wheel(-120, Qt::ControlModifier);
    f.wheel(-120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(f.workspace.zoom(), 0.75);
    f.wheel(-120, {});
    EXPECT_DOUBLE_EQ(f.workspace.zoom(), 0.75);
}

// The window point under a viewport point, at the view's current zoom and scroll offset.
QPointF designPointAt(CanvasView& view, const QPointF& viewportPoint) {
    return view.controller().contentPoint(viewportPoint - view.windowOrigin());
}

// Within a pixel: scroll offsets are whole points and the origin sits on whole pixels.
void expectOnScreenAt(CanvasView& view, const QPointF& windowPoint, const QPointF& expected,
                      const char* step) {
    const QPointF now = view.viewportPoint(windowPoint);
    EXPECT_NEAR(now.x(), expected.x(), 1) << step;
    EXPECT_NEAR(now.y(), expected.y(), 1) << step;
}

// Each zoom step is checked against the design point under the anchor just before it: scroll
// offsets are whole points, so a point followed over many steps may wander by more than one.
TEST(CanvasView, ControlWheelZoomsAboutThePointer) {
    CanvasViewFixture f;
    f.view.resize(600, 450); // the window scrolls both ways from zoom 1
    // Right of and below the centre, so zooming about the wrong point moves it.
    const QPointF pointer(420, 300);
    for (int delta : {120, 120, 120, -120}) { // 1.25, 1.5, 2, back to 1.5
        const QPointF under = designPointAt(f.view, pointer);
        f.wheel(delta, Qt::ControlModifier, pointer);
        expectOnScreenAt(f.view, under, pointer, "wheel");
    }
    EXPECT_DOUBLE_EQ(f.workspace.zoom(), 1.5);
}

TEST(CanvasView, AZoomFromTheMenusOrKeysKeepsTheViewsCentre) {
    CanvasViewFixture f;
    f.wheel(120, Qt::ControlModifier,
            {150, 120}); // off-centre first: the window's centre is no longer the view's
    const QPointF centre = QRectF(f.surface()->rect()).center();
    // What Zoom In, Zoom Out, Actual Size and the info bar's zoom menu write; the point at the
    // centre stays there over the whole run: the offsets' roundings do not add up.
    const QPointF under = designPointAt(f.view, centre);
    for (double zoom : {ZoomSteps::zoomedIn(f.workspace.zoom()), 3.0, 2.0, 4.0, 1.5, 3.0, 2.0}) {
        f.workspace.setZoom(zoom);
        expectOnScreenAt(f.view, under, centre, "menu");
    }
}

TEST(CanvasView, AColumnSlidingInKeepsWhatIsAtTheCanvasCentre) {
    CanvasViewFixture f;
    f.view.resize(700, 450); // the window scrolls both ways
    const QPointF under = designPointAt(f.view, QRectF(f.surface()->rect()).center());
    for (int width = 700; width >= 467; width -= 13) { // a column sliding in, frame by frame
        f.view.resize(width, 450);
        expectOnScreenAt(f.view, under, QRectF(f.surface()->rect()).center(), "slide");
    }
}

TEST(CanvasView, AResizedCanvasKeepsWhatIsAtItsCentre) {
    CanvasViewFixture f; // the window fits and is centred
    for (const QSize size : {QSize(600, 450), QSize(480, 450), QSize(720, 520)}) { // a column shown, hidden
        const QPointF before = QRectF(f.surface()->rect()).center();
        const QPointF under = designPointAt(f.view, before);
        f.view.resize(size);
        expectOnScreenAt(f.view, under, QRectF(f.surface()->rect()).center(), "resize");
    }
}

TEST(CanvasView, APinchZoomsAboutWhereItBegan) {
    CanvasViewFixture f;
    f.view.resize(600, 450);
    const QPointF at(420, 180);
    const QPointF under = designPointAt(f.view, at);
    const auto gesture = [&f, at](Qt::NativeGestureType type, double value) {
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, at, at,
                                  f.surface()->mapToGlobal(at), value, {});
        QApplication::sendEvent(f.surface(), &event);
    };
    gesture(Qt::BeginNativeGesture, 0);
    for (int step = 0; step < 12; ++step) {
        gesture(Qt::ZoomNativeGesture, 0.1);
        expectOnScreenAt(f.view, under, at, "pinch");
    }
    gesture(Qt::EndNativeGesture, 0);
    EXPECT_NEAR(f.workspace.zoom(), std::pow(1.1, 12), 1e-9);
    expectOnScreenAt(f.view, under, at, "end");
}

TEST(CanvasView, APinchScalesLiveAndSetsTheZoomWhenItEnds) {
    CanvasViewFixture f;
    const auto gesture = [&f](Qt::NativeGestureType type, double value) {
        const QPointF p = f.at(10, 10);
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, p, p,
                                  f.surface()->mapToGlobal(p), value, {});
        QApplication::sendEvent(f.surface(), &event);
    };
    gesture(Qt::BeginNativeGesture, 0);
    gesture(Qt::ZoomNativeGesture, 0.25);
    gesture(Qt::ZoomNativeGesture, 0.2); // 1.25 × 1.2
    EXPECT_DOUBLE_EQ(f.view.controller().pinch(), 1.5);
    EXPECT_DOUBLE_EQ(f.workspace.zoom(), 1);
    gesture(Qt::EndNativeGesture, 0);
    EXPECT_DOUBLE_EQ(f.workspace.zoom(), 1.5);
    EXPECT_DOUBLE_EQ(f.view.controller().pinch(), 1);
}

// A pinch whose end never reaches the canvas (the pointer left it, the system kept the end):
// scrolling, refreshes and later zooms are the user's again, and losing the focus ends it at the
// scale it shows.
TEST(CanvasView, APinchWithoutItsEndLeavesTheScrollPositionFree) {
    CanvasViewFixture f;
    f.view.resize(600, 450);
    const QPointF at(420, 180);
    const auto gesture = [&f, at](Qt::NativeGestureType type, double value) {
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, at, at,
                                  f.surface()->mapToGlobal(at), value, {});
        QApplication::sendEvent(f.surface(), &event);
    };
    gesture(Qt::BeginNativeGesture, 0);
    gesture(Qt::ZoomNativeGesture, 0.5);
    f.view.horizontalScrollBar()->setValue(3);
    f.workspace.setShowGuides(!f.workspace.showGuides()); // a refresh that does not zoom
    EXPECT_EQ(f.view.horizontalScrollBar()->value(), 3);

    const QPointF centre = QRectF(f.surface()->rect()).center();
    const QPointF under = designPointAt(f.view, centre);
    f.workspace.setZoom(2); // Zoom In from the menus: about the centre, the pinch dropped
    EXPECT_DOUBLE_EQ(f.view.controller().pinch(), 1);
    expectOnScreenAt(f.view, under, centre, "menu zoom");

    gesture(Qt::BeginNativeGesture, 0);
    gesture(Qt::ZoomNativeGesture, 0.5);
    QFocusEvent focusOut(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(&f.view, &focusOut);
    EXPECT_DOUBLE_EQ(f.view.controller().pinch(), 1);
    EXPECT_DOUBLE_EQ(f.workspace.zoom(), 3);
}

TEST(CanvasView, TheWindowOriginIsCentredOnWholePixels) {
    CanvasViewFixture f;
    f.workspace.setZoom(0.33); // 211.2 × 142.56 points: centring alone would give fractions
    const QPointF origin = f.view.windowOrigin();
    EXPECT_EQ(origin.x(), std::round(origin.x()));
    EXPECT_EQ(origin.y(), std::round(origin.y()));
    EXPECT_NEAR(origin.x(), (900 - 640 * 0.33) / 2, 0.5);
}

// A device whose engine draws nothing and counts the dots it is asked to fill one by one: any
// ellipse or path no larger than a dot of the backdrop.
class DotCounter : public QPaintDevice {
public:
    explicit DotCounter(QSize size) : m_size(size) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }
    int dotsFilledAlone() const { return m_engine.dots; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    struct Engine : QPaintEngine {
        Engine() : QPaintEngine(AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawEllipse(const QRectF& box) override { count(box); }
        void drawPath(const QPainterPath& path) override { count(path.boundingRect()); }
        Type type() const override { return User; }
        void count(const QRectF& box) {
            if (box.width() <= DotGrid::kDotDiameter && box.height() <= DotGrid::kDotDiameter)
                ++dots;
        }
        int dots = 0;
    };
    QSize m_size;
    mutable Engine m_engine;
};

TEST(CanvasView, TheDotsBehindTheWindowAreFilledAllAtOnce) {
    CanvasViewFixture f;
    DotCounter device(f.view.size());
    f.view.render(&device);
    EXPECT_EQ(device.dotsFilledAlone(), 0);
    // The same dots as the design's own backdrop, where the window leaves them uncovered.
    QImage canvas(f.view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    f.view.viewport()->render(&canvas);
    DotGrid grid(16);
    grid.resize(f.view.viewport()->size());
    const QImage backdrop = grid.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Clear of the focus ring along the edges and of the window's shadow.
    for (const QRect area : {QRect(16, 16, 48, 48), QRect(canvas.width() - 64, canvas.height() - 64, 48, 48)})
        EXPECT_EQ(canvas.copy(area), backdrop.copy(area)) << area.x();
    EXPECT_NE(canvas.pixelColor(24, 24), canvas.pixelColor(32, 32)) << "a dot every 16 points from 8";
}

} // namespace
} // namespace vantle

namespace vantle {
namespace {

// Assistive technology sees the canvas as one element holding the visible layers and the two
// Finder items, each a button whose action selects it.
TEST(CanvasViewAccessibility, TheCanvasHoldsItsLayersAndFinderItemsAsButtonsThatSelect) {
    CanvasViewFixture f;
    f.addLayer({10, 10, 20, 20}, 0, false, true); // hidden: no element
    QAccessibleInterface* canvas = QAccessible::queryAccessibleInterface(&f.view);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->text(QAccessible::Name), QStringLiteral("Installer window canvas"));
    ASSERT_EQ(canvas->childCount(), 3);

    const DesignLayer& layer = f.project.layers.first();
    QAccessibleInterface* first = canvas->child(0);
    EXPECT_EQ(first->text(QAccessible::Name), layer.name);
    EXPECT_EQ(first->role(), QAccessible::Button);
    EXPECT_EQ(canvas->child(0), first); // the same element on every question
    EXPECT_EQ(canvas->indexOfChild(first), 0);
    EXPECT_EQ(canvas->child(1)->text(QAccessible::Name),
              QStringLiteral("Application icon ") + f.project.appItem.label);
    EXPECT_EQ(canvas->child(2)->text(QAccessible::Name),
              QStringLiteral("Applications link ") + f.project.applicationsItem.label);

    first->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(f.workspace.canvasSelection(), CanvasSelection::layer(f.layerID));
    canvas->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(f.workspace.canvasSelection(), CanvasSelection::applications());
}

} // namespace
} // namespace vantle
