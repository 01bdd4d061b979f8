#pragma once

#include "Features/CreativeAtelier/CanvasInfoBarFit.h"

#include <QString>
#include <QWidget>
#include <optional>

class QLabel;
class QToolButton;

namespace vantle {

class DSLabel;
class ProjectEditor;
class SymbolButton;
class WorkspaceState;

// The thin bar below the canvas: zoom buttons and zoom menu, the window's size in points and its
// background's pixel size at double resolution, the label-legibility warning and the Finder
// appearance switch of the canvas preview. It writes the zoom and the dark preview, never the
// project. Narrowed below its natural width it leaves parts out (CanvasInfoBarFit), down to a
// minimum of its controls alone.
class CanvasInfoBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 30;

    CanvasInfoBar(ProjectEditor& editor, WorkspaceState& workspace, QWidget* parent = nullptr);

    // "Window 640 × 480 pt": the whole parts, fractions dropped.
    static QString windowText(double width, double height);
    // "Image 1281 × 960 px @2x": the pixels the background renderer makes at scale 2, which
    // rounds halves away from zero and never gives less than one pixel.
    static QString imageText(double width, double height);

    // For tests and accessibility.
    SymbolButton* zoomOutButton() const { return m_zoomOut; }
    SymbolButton* zoomInButton() const { return m_zoomIn; }
    QToolButton* zoomMenuButton() const { return m_zoomMenu; }
    QString windowLabelText() const;
    QString imageLabelText() const;
    QToolButton* warningButton() const { return m_warning; }
    SymbolButton* lightButton() const { return m_light; }
    SymbolButton* darkButton() const { return m_dark; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Titles the zoom menu's steps in the bar's locale and sizes the menu's button to the widest.
    void showZoomSteps();
    void refresh();
    CanvasInfoBarFit::Widths widths() const;
    void fitToWidth();

    ProjectEditor& m_editor;
    WorkspaceState& m_workspace;
    std::optional<bool> m_unreadableIn;
    SymbolButton* m_zoomOut;
    QToolButton* m_zoomMenu;
    SymbolButton* m_zoomIn;
    DSLabel* m_window;
    DSLabel* m_image;
    QWidget* m_divider;
    QToolButton* m_warning;
    int m_warningIconWidth = 0; // the warning's width without and with its text
    int m_warningFullWidth = 0;
    QWidget* m_appearance;
    SymbolButton* m_light;
    SymbolButton* m_dark;
};

} // namespace vantle
