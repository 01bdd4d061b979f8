#pragma once

#include <QPointer>
#include <QWidget>

class QVariantAnimation;

namespace vantle {

class DSLabel;

// A side column of the design page on the surface colour; until its panel is set it shows the
// panel's name, dimmed. It asks for its ideal width and gives way down to its minimum when the
// window is narrow; a panel that needs more raises the minimum rather than being clipped.
// Shown or hidden on screen, it slides in or out with the window's spring, its panel keeping its
// width and riding on the edge that moves (fading too when asked); off screen or when the desktop
// asks to reduce motion it changes at once. Its divider comes and goes with it.
class SideColumn : public QWidget {
    Q_OBJECT

public:
    enum class Edge { leading, trailing };

    SideColumn(const QString& placeholder, int minimum, int ideal, int maximum, Edge edge, QWidget* parent);

    void setPanel(QWidget* panel);
    void setDivider(QWidget* divider);
    // Whether it fades while it slides.
    void setFades(bool fades) { m_fades = fades; }

    // Whether it is, or is on its way to being, shown.
    bool isShown() const { return m_shown; }
    void setShown(bool shown);
    bool isSliding() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void showAtWidth(int width);
    void settle();
    void placePanel();

    int m_minimum;
    int m_ideal;
    int m_maximum;
    Edge m_edge;
    bool m_fades = false;
    bool m_shown = true;
    // The width the panel keeps while the column slides.
    int m_slideWidth = 0;
    DSLabel* m_placeholder;
    QWidget* m_panel = nullptr;
    QWidget* m_divider = nullptr;
    QPointer<QVariantAnimation> m_slide;
};

} // namespace vantle
