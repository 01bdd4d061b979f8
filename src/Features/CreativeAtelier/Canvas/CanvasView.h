#pragma once

#include "Features/CreativeAtelier/Canvas/CanvasController.h"
#include "Features/CreativeAtelier/Canvas/CanvasGeometry.h"

#include <QAbstractScrollArea>
#include <QPointF>
#include <memory>
#include <optional>

namespace vantle {

// The design canvas: the installer window drawn as Finder will show it on a dotted backdrop,
// centred when it is smaller than the view and scrolling with a 60-point margin when larger;
// a zoom keeps the point under the pointer (wheel, pinch) or the view's centre where it was. A
// bar floating over the view's bottom is kept clear: the window is placed in the part above it.
// Everything is painted in one paint event from the cached bitmap and the overlays; every rule
// is CanvasController's, this class only turns events into its calls.
class CanvasView : public QAbstractScrollArea {
    Q_OBJECT

public:
    static constexpr double kMargin = 60;

    // Dropped files are read on `workers`.
    CanvasView(ProjectEditor& editor, WorkspaceState& workspace, platform::UserDefaults& defaults,
               QThreadPool& workers = *QThreadPool::globalInstance(), QWidget* parent = nullptr);
    ~CanvasView() override;

    CanvasController& controller() { return *m_controller; }
    // The drawn window's top left (title bar) in viewport coordinates, on whole device pixels so
    // the bitmap stays sharp.
    QPointF windowOrigin() const;
    // The viewport point of a window point (content coordinates, below the title bar).
    QPointF viewportPoint(const QPointF& windowPoint) const;
    // The height at the viewport's bottom that a floating bar covers.
    void setBottomInset(int height);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QSizeF windowSize() const; // screen points, title bar included
    CanvasGeometry::ViewPlacement placement() const;
    QPointF scrollOffset() const;
    void updateScrollRange();
    void refresh();
    QPointF windowPointAt(const QPointF& viewportPosition) const;
    void endDrag();
    // Ends an open pinch at the scale it shows: its end may never reach the canvas (the pointer
    // left, the window hid or lost the focus), and a wheel step goes from what the user sees.
    void endPinch();
    // Forgets an open pinch without writing its zoom: a zoom from the keys or menus replaced it.
    void dropPinch();
    void updateCursor(const QPointF& viewportPosition);

    std::unique_ptr<CanvasController> m_controller;
    std::optional<QPointF> m_pressLocation; // drawn-window screen points of the left press
    double m_pinchMagnification = 1;
    // Where a pinch began: the pointer, the scale and the scroll offset then.
    struct PinchStart {
        QPointF anchor;
        double scale;
        QPointF offset;
    };
    std::optional<PinchStart> m_pinchStart;
    bool m_endingPinch = false;          // the zoom being written is the pinch's own
    std::optional<QPointF> m_zoomAnchor; // the pointer of the wheel step being applied
    // What the scroll offsets were last set for: the scale, the part of the viewport the window
    // is placed in, and the canvas's own size.
    double m_placedScale = 1;
    QSizeF m_placedView;
    QSize m_placedArea;
    int m_bottomInset = 0;
    std::optional<QPointF> m_exactOffset; // the last anchored offset, before rounding
    bool m_opened = false;                // the first layout while shown centres the scroll position
};

} // namespace vantle
