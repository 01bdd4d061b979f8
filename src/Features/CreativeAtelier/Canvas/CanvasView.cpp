#include "Features/CreativeAtelier/Canvas/CanvasView.h"

#include "DesignSystem/Appearance.h"
#include "DesignSystem/DotGrid.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/RoundedShape.h"
#include "Features/CreativeAtelier/Canvas/CanvasAccessibility.h"
#include "Features/CreativeAtelier/Canvas/CanvasGeometry.h"
#include "Features/CreativeAtelier/Canvas/CanvasMenuBuilder.h"
#include "Features/CreativeAtelier/Canvas/CanvasOverlayPainter.h"
#include "Features/CreativeAtelier/Canvas/FinderWindowPainter.h"
#include "Features/Editing/ZoomSteps.h"
#include "Platform/Localization.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <utility>

namespace vantle {

namespace {

constexpr double kDotSpacing = 16;

double snapped(double value, double ratio) {
    return std::round(value * ratio) / ratio;
}

// ⌘ is Control already; the keypad and group-switch flags say where a key came from, not a
// modifier the user holds, so rules that want "no modifier" must not see them.
Qt::KeyboardModifiers canvasModifiers(Qt::KeyboardModifiers held) {
    return held & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
}

QPoint wholePoints(const QPointF& offset) {
    return {static_cast<int>(std::round(offset.x())), static_cast<int>(std::round(offset.y()))};
}

} // namespace

CanvasView::CanvasView(ProjectEditor& editor, WorkspaceState& workspace, platform::UserDefaults& defaults,
                       QThreadPool& workers, QWidget* parent)
    : QAbstractScrollArea(parent),
      m_controller(std::make_unique<CanvasController>(editor, workspace, defaults, RenderCache(), workers)) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setMouseTracking(true);
    // Before anything asks for the canvas's accessible element, which Qt then keeps.
    installCanvasAccessibility();
    setAccessibleName(localized("Installer window canvas"));
    setAttribute(Qt::WA_AcceptTouchEvents, false);

    connect(&editor, &ProjectEditor::projectChanged, this, &CanvasView::refresh);
    for (auto signal : {&WorkspaceState::toolChanged, &WorkspaceState::canvasSelectionChanged,
                        &WorkspaceState::previewDarkChanged, &WorkspaceState::showGuidesChanged})
        connect(&workspace, signal, this, &CanvasView::refresh);
    connect(&workspace, &WorkspaceState::zoomChanged, this, [this] {
        // A zoom from the keys or the menus while a pinch is open replaces it: its end may never come.
        if (m_pinchStart && !m_endingPinch)
            dropPinch();
        refresh();
    });
    connect(&defaults, &platform::UserDefaults::changed, this, &CanvasView::refresh);
    connect(&Appearance::instance(), &Appearance::changed, viewport(), qOverload<>(&QWidget::update));
    m_placedScale = m_controller->scale();
    updateScrollRange();
}

CanvasView::~CanvasView() = default;

QSizeF CanvasView::windowSize() const {
    const DMGProject& project = m_controller->editor().project();
    const double s = m_controller->scale();
    return {FinderWindowPainter::usableLength(project.window.width) * s,
            (FinderWindowPainter::usableLength(project.window.height) + CanvasGeometry::kTitleBar) * s};
}

CanvasGeometry::ViewPlacement CanvasView::placement() const {
    const QSizeF free(viewport()->width(), std::max(0, viewport()->height() - m_bottomInset));
    return {windowSize() / m_controller->scale(), free, kMargin};
}

void CanvasView::setBottomInset(int height) {
    if (m_bottomInset == height)
        return;
    m_bottomInset = height;
    refresh();
}

QPointF CanvasView::scrollOffset() const {
    const QPoint bars(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // While the scroll bars still hold the anchored offset, rounded, the exact one counts: the
    // roundings of a run of zoom steps or of a column sliding in never add up.
    if (m_exactOffset && wholePoints(*m_exactOffset) == bars)
        return *m_exactOffset;
    return QPointF(bars);
}

QPointF CanvasView::windowOrigin() const {
    const QPointF origin = CanvasGeometry::windowOrigin(placement(), m_controller->scale(), scrollOffset());
    const double ratio = viewport()->devicePixelRatioF();
    return {snapped(origin.x(), ratio), snapped(origin.y(), ratio)};
}

QPointF CanvasView::viewportPoint(const QPointF& windowPoint) const {
    const double s = m_controller->scale();
    return windowOrigin() + QPointF(windowPoint.x() * s, (windowPoint.y() + CanvasGeometry::kTitleBar) * s);
}

QPointF CanvasView::windowPointAt(const QPointF& viewportPosition) const {
    return viewportPosition - windowOrigin();
}

void CanvasView::updateScrollRange() {
    // A new scale keeps the design point under its anchor in place: the pointer of a wheel step
    // or a pinch, else (keys, menus, the info bar) the centre of the part the window is placed
    // in. A pinch anchors every step to where it began, so rounding to whole scroll points never
    // adds up. The canvas resized (a column shown or hidden, the window resized) keeps its
    // centre too; a scroll bar coming or going changes only the viewport, whose top left stays.
    const double scale = m_controller->scale();
    const CanvasGeometry::ViewPlacement now = placement();
    const auto centre = [](const QSizeF& view) { return QPointF(view.width() / 2, view.height() / 2); };
    std::optional<QPointF> anchored;
    if (m_pinchStart && scale != m_placedScale) {
        anchored = CanvasGeometry::zoomAnchoredOffset(now, m_pinchStart->scale, scale, m_pinchStart->anchor,
                                                      m_pinchStart->offset);
    } else if (scale != m_placedScale || (m_opened && size() != m_placedArea)) {
        CanvasGeometry::ViewPlacement before = now;
        before.view = m_placedView;
        anchored = CanvasGeometry::anchoredOffset(
            {before, m_placedScale, m_zoomAnchor.value_or(centre(before.view))}, scrollOffset(),
            {now, scale, m_zoomAnchor.value_or(centre(now.view))});
    }
    m_placedScale = scale;
    m_placedView = now.view;
    m_placedArea = size();

    const QSizeF limit = CanvasGeometry::scrollLimit(now, scale);
    horizontalScrollBar()->setRange(0, static_cast<int>(limit.width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, static_cast<int>(limit.height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    if (anchored) {
        m_exactOffset = anchored;
        const QPoint rounded = wholePoints(*anchored);
        horizontalScrollBar()->setValue(rounded.x());
        verticalScrollBar()->setValue(rounded.y());
    }
    // A larger window opens centred, once the viewport has its real size.
    if (!m_opened && isVisible()) {
        m_opened = true;
        m_exactOffset.reset();
        horizontalScrollBar()->setValue(horizontalScrollBar()->maximum() / 2);
        verticalScrollBar()->setValue(verticalScrollBar()->maximum() / 2);
    }
}

void CanvasView::refresh() {
    updateScrollRange();
    viewport()->update();
}

void CanvasView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const QRectF area = viewport()->rect();
    DotGrid::paint(painter, area, kDotSpacing);
    painter.setRenderHint(QPainter::Antialiasing);

    CanvasController& controller = *m_controller;
    const WorkspaceState& workspace = controller.workspace();
    const DMGProject& project = controller.editor().project();
    const double s = controller.scale();
    const QSizeF window = windowSize();
    const QPointF origin = windowOrigin();
    const double radius = 12 * std::clamp(workspace.zoom() * controller.pinch(), 0.1, 1.5);
    const double c = std::clamp(workspace.zoom() * controller.pinch(), 0.1, 1.0);

    painter.save();
    painter.translate(origin);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(QPointF(0, 0), window), radius, radius);

    // The shadow: a few widening rings of falling opacity stand in for a blur of 24 × c.
    painter.save();
    painter.translate(0, 10 * c);
    const int rings = 8;
    for (int i = rings; i >= 1; --i) {
        const double grow = 24 * c * i / rings;
        QPainterPath ring;
        ring.addRoundedRect(QRectF(QPointF(0, 0), window).adjusted(-grow, -grow, grow, grow), radius + grow,
                            radius + grow);
        painter.fillPath(ring, QColor::fromRgbF(0, 0, 0, 0.28f / rings * 0.6f));
    }
    painter.restore();

    painter.setClipPath(outline);
    FinderWindowPainter::Scene scene;
    scene.project = &project;
    scene.scale = s;
    scene.previewDark = workspace.previewDark();
    scene.background = controller.backgroundImage();
    scene.appIcon = controller.appIcon();
    scene.device = viewport();
    FinderWindowPainter::paintTitleBar(painter, scene);

    painter.save();
    painter.translate(0, CanvasGeometry::kTitleBar * s);
    const QSizeF content(window.width(), window.height() - CanvasGeometry::kTitleBar * s);
    painter.setClipRect(QRectF(QPointF(0, 0), content), Qt::IntersectClip);
    FinderWindowPainter::paintBackground(painter, scene);
    if (controller.settings().showGrid)
        CanvasOverlayPainter::paintGrid(painter, content, controller.settings().gridSize * s);
    FinderWindowPainter::paintFinderItems(painter, scene);
    CanvasOverlayPainter::Marks marks;
    marks.project = &project;
    marks.selection = workspace.canvasSelection();
    marks.scale = s;
    marks.showGuides = workspace.showGuides();
    marks.guides = controller.guides();
    marks.creationRect = controller.creationRect();
    CanvasOverlayPainter::paintContentMarks(painter, marks);
    painter.restore();

    painter.setClipping(false);
    const bool windowSelected =
        workspace.canvasSelection() && workspace.canvasSelection()->kind() == CanvasSelection::Kind::window;
    const double border = windowSelected ? 2 : 1;
    QPainterPath stroke;
    stroke.addRoundedRect(
        QRectF(QPointF(0, 0), window).adjusted(border / 2, border / 2, -border / 2, -border / 2), radius,
        radius);
    painter.strokePath(stroke, QPen(windowSelected ? DS::Palette::accent() : DS::Palette::border(), border));
    if (windowSelected)
        CanvasOverlayPainter::paintResizeHandle(painter, QPointF(window.width(), window.height()));
    painter.restore();

    if (controller.dropTargeted()) {
        QPainterPath highlight;
        highlight.addRoundedRect(area.adjusted(7, 7, -7, -7), 10, 10);
        painter.strokePath(highlight, QPen(DS::Palette::accent(), 2));
    }
    // The canvas is a control like any other: the keyboard focus shows as the ring round it.
    if (hasFocus())
        DS::strokeFocusRing(painter, area, 0);
}

void CanvasView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
}

void CanvasView::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    setFocus(Qt::OtherFocusReason);
}

void CanvasView::hideEvent(QHideEvent* event) {
    endPinch();
    QAbstractScrollArea::hideEvent(event);
}

void CanvasView::endPinch() {
    if (!m_pinchStart)
        return;
    m_endingPinch = true;
    m_controller->pinchEnded(std::exchange(m_pinchMagnification, 1));
    m_endingPinch = false;
    refresh();
    m_pinchStart.reset();
}

void CanvasView::dropPinch() {
    m_controller->pinchChanged(1);
    m_pinchMagnification = 1;
    m_pinchStart.reset();
}

void CanvasView::mousePressEvent(QMouseEvent* event) {
    // Only the left button starts a drag; the right one opens the menu through its own event.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const QPointF location = windowPointAt(event->position());
    m_pressLocation = location;
    m_controller->dragChanged(location, location, canvasModifiers(event->modifiers()));
    viewport()->update();
}

void CanvasView::mouseMoveEvent(QMouseEvent* event) {
    updateCursor(event->position());
    if (!m_pressLocation)
        return;
    if (!(event->buttons() & Qt::LeftButton)) { // the release went elsewhere
        endDrag();
        return;
    }
    m_controller->dragChanged(windowPointAt(event->position()), *m_pressLocation,
                              canvasModifiers(event->modifiers()));
    viewport()->update();
}

void CanvasView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_pressLocation) {
        m_controller->dragChanged(windowPointAt(event->position()), *m_pressLocation,
                                  canvasModifiers(event->modifiers()));
        endDrag();
    }
}

void CanvasView::endDrag() {
    if (!m_pressLocation)
        return;
    m_pressLocation.reset();
    m_controller->dragEnded();
    viewport()->update();
}

void CanvasView::updateCursor(const QPointF& viewportPosition) {
    const bool overWindow = QRectF(windowOrigin(), windowSize()).contains(viewportPosition);
    const bool crosshair = overWindow && m_controller->workspace().tool() != CanvasTool::select;
    viewport()->setCursor(crosshair ? Qt::CrossCursor : Qt::ArrowCursor);
}

void CanvasView::contextMenuEvent(QContextMenuEvent* event) {
    endDrag();
    const DMGProject& project = m_controller->editor().project();
    const QPointF point = m_controller->contentPoint(windowPointAt(viewport()->mapFrom(this, event->pos())));
    QList<CanvasMenuEntry> entries;
    for (FinderItemKind kind : {FinderItemKind::applications, FinderItemKind::appIcon})
        if (entries.isEmpty() &&
            CanvasGeometry::containsHalfOpen(CanvasGeometry::itemHitRect(project, kind), point))
            entries = m_controller->finderItemMenu(kind);
    if (entries.isEmpty()) {
        // The topmost visible layer under the pointer, locked ones included; hit areas are at
        // least 4 screen points across.
        const double outset = std::max(0.0, 2 / m_controller->scale());
        for (auto layer = project.layers.crbegin(); layer != project.layers.crend(); ++layer)
            if (!layer->isHidden && CanvasGeometry::layerContains(*layer, point, outset)) {
                entries = m_controller->layerMenu(*layer);
                break;
            }
    }
    if (entries.isEmpty())
        entries = m_controller->contextMenu();
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    CanvasMenuBuilder::populate(*menu, entries);
    connect(menu, &QMenu::triggered, this, &CanvasView::refresh);
    menu->popup(event->globalPos());
}

void CanvasView::keyPressEvent(QKeyEvent* event) {
    const CanvasKeyPress press{event->key(), event->text(), canvasModifiers(event->modifiers())};
    if (m_controller->handleKey(press) == KeyPressResult::handled) {
        event->accept();
        viewport()->update();
        return;
    }
    event->ignore();
}

void CanvasView::wheelEvent(QWheelEvent* event) {
    // Ctrl + wheel steps the zoom like Zoom In and Zoom Out, on every platform, about the pointer.
    if (event->modifiers() & Qt::ControlModifier) {
        const int delta = event->angleDelta().y();
        if (delta != 0) {
            endPinch(); // the step goes from the scale the user sees
            WorkspaceState& workspace = m_controller->workspace();
            m_zoomAnchor = event->position();
            workspace.setZoom(delta > 0 ? ZoomSteps::zoomedIn(workspace.zoom())
                                        : ZoomSteps::zoomedOut(workspace.zoom()));
            m_zoomAnchor.reset();
        }
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

bool CanvasView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        switch (gesture->gestureType()) {
        case Qt::BeginNativeGesture:
            m_pinchMagnification = 1;
            m_pinchStart = PinchStart{gesture->position(), m_controller->scale(), scrollOffset()};
            return true;
        case Qt::ZoomNativeGesture:
            if (!m_pinchStart) // a gesture that began elsewhere: from here on
                m_pinchStart = PinchStart{gesture->position(), m_controller->scale(), scrollOffset()};
            m_pinchMagnification *= 1 + gesture->value();
            m_controller->pinchChanged(m_pinchMagnification);
            refresh();
            return true;
        case Qt::EndNativeGesture:
            endPinch();
            return true;
        default:
            break;
        }
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void CanvasView::changeEvent(QEvent* event) {
    // A dialog or another window taking over ends the drag as a release.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        endDrag();
    QAbstractScrollArea::changeEvent(event);
}

void CanvasView::focusInEvent(QFocusEvent* event) {
    m_controller->setFocused(true);
    viewport()->update(); // the focus ring
    QAbstractScrollArea::focusInEvent(event);
}

void CanvasView::focusOutEvent(QFocusEvent* event) {
    // A popup or a dialog takes the mouse grab with the focus: the drag ends as a release.
    m_controller->setFocused(false);
    viewport()->update();
    endDrag();
    endPinch();
    QAbstractScrollArea::focusOutEvent(event);
}

void CanvasView::dragEnterEvent(QDragEnterEvent* event) {
    // A drop the canvas would refuse is refused now, so the pointer shows it before the release.
    const bool accepted = m_controller->dragEntered(event->mimeData()->urls());
    viewport()->update();
    if (!accepted)
        return event->ignore();
    event->acceptProposedAction();
}

void CanvasView::dragMoveEvent(QDragMoveEvent* event) {
    // Decided once as the drag came in: a file's first bytes are not read again at every move.
    if (m_controller->dropTargeted())
        event->acceptProposedAction();
    else
        event->ignore();
}

void CanvasView::dragLeaveEvent(QDragLeaveEvent*) {
    m_controller->setDropTargeted(false);
    viewport()->update();
}

void CanvasView::dropEvent(QDropEvent* event) {
    m_controller->setDropTargeted(false);
    if (m_controller->handleDrop(event->mimeData()->urls()))
        event->acceptProposedAction();
    else
        event->ignore();
    viewport()->update();
}

} // namespace vantle
