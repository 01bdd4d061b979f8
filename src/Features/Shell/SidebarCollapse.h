#pragma once

#include <QObject>
#include <QPointer>

class QSplitter;
class QVariantAnimation;
class QWidget;

namespace vantle {

// Shows and hides the first column of a split view, sliding it with a critically damped spring
// (response 0.28 s) when the window is on screen and the desktop does not ask to reduce motion,
// and at once otherwise. The column's width is remembered while it is hidden. A request that
// arrives while the column slides turns it round from where it is.
class SidebarCollapse : public QObject {
    Q_OBJECT

public:
    static constexpr double kSpringResponse = 0.28;

    // `column` is the splitter's first widget; its minimum and maximum width are the bounds it
    // keeps whenever it does not slide. It comes back at `initialWidth` until it has been shown.
    SidebarCollapse(QSplitter& splitter, QWidget& column, int initialWidth, QObject* parent = nullptr);

    void setShown(bool shown);
    bool isSliding() const;

private:
    void slide(int from, int to, bool hideAtEnd);
    void setColumnWidth(int width);
    void settle();

    QSplitter& m_splitter;
    QWidget& m_column;
    int m_minimumWidth;
    int m_maximumWidth;
    int m_rememberedWidth = 0;
    QPointer<QVariantAnimation> m_animation;
};

} // namespace vantle
