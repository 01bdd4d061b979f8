/*
 * Lays out one side column and animates it in and out. m_shown holds the goal and m_slide the
 * running animation. setShown() either jumps to the goal or starts a spring whose steps call
 * showAtWidth(); the end of the slide calls settle(), which gives the column back its normal width
 * range. During a slide placePanel() positions the panel instead of the layout.
 */
#include "Features/CreativeAtelier/SideColumn.h"

#include "DesignSystem/DSLabel.h"
#include "DesignSystem/Motion.h"
#include "DesignSystem/Palette.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace vantle {

SideColumn::SideColumn(const QString& placeholder, int minimum, int ideal, int maximum, Edge edge,
                       QWidget* parent)
    : QWidget(parent), m_minimum(minimum), m_ideal(ideal), m_maximum(maximum), m_edge(edge) {
    setMinimumWidth(minimum);
    setMaximumWidth(maximum);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_placeholder = new DSLabel(placeholder, DS::FontToken::caption, DS::ColorToken::tertiaryText, this);
    m_placeholder->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_placeholder);
}

// The layout makes the panel a child of the column. A panel set earlier is not taken out, so this
// is for one call.
void SideColumn::setPanel(QWidget* panel) {
    delete m_placeholder;
    m_placeholder = nullptr;
    m_panel = panel;
    layout()->addWidget(panel);
}

void SideColumn::setDivider(QWidget* divider) {
    m_divider = divider;
    // isHidden() tells whether the column itself was hidden, so the divider is right even before
    // the page is on screen.
    m_divider->setVisible(!isHidden());
}

bool SideColumn::isSliding() const {
    return m_slide != nullptr;
}

void SideColumn::setShown(bool shown) {
    if (shown == m_shown) {
        // Already there, or on its way.
        if (!isSliding()) {
            // Applied again even without a change of goal, as the widgets may differ from m_shown.
            // During a slide its end handler does this.
            setVisible(shown);
            if (m_divider)
                m_divider->setVisible(shown);
        }
        return;
    }
    m_shown = shown;
    const int from = isHidden() ? 0 : width();
    if (isSliding())
        m_slide->stop(); // turned round from where it is
    const QWidget* page = parentWidget();
    if (!page || !page->isVisible() || DS::Motion::isReduced()) {
        settle();
        setVisible(shown);
        if (m_divider)
            m_divider->setVisible(shown);
        return;
    }
    // Shown, it takes its ideal width where the page has room beyond every column's minimum, so
    // the slide never widens the window.
    const int least = minimumSizeHint().width();
    const int room = least + std::max(0, page->width() - page->minimumSizeHint().width());
    // The upper bound is raised to `least` because clamp needs its bounds in order, even when a
    // panel needs more than the maximum. With an ideal of 260, a least of 200 and 20 points to
    // spare, the room is 220 and so is the target.
    const int to = shown ? std::clamp(std::min(m_ideal, room), least, std::max(least, m_maximum)) : 0;
    // The larger end of the slide, so the panel is laid out once at full width and not squeezed as
    // the column narrows.
    m_slideWidth = std::max({from, to, minimumSizeHint().width()});
    show();
    if (m_divider)
        m_divider->show();
    // An effect still present belongs to a slide that was interrupted. Keeping it lets the fade go
    // on from its present opacity.
    if (m_fades && !graphicsEffect()) {
        auto* fade = new QGraphicsOpacityEffect(this);
        fade->setOpacity(from == 0 ? 0 : 1);
        setGraphicsEffect(fade);
    }
    const qreal startOpacity =
        m_fades ? static_cast<QGraphicsOpacityEffect*>(graphicsEffect())->opacity() : 1;
    const qreal endOpacity = shown ? 1 : 0;
    showAtWidth(from);
    m_slide = DS::Motion::windowSpring().run(
        *this,
        [this, from, to, startOpacity, endOpacity](double progress) {
            showAtWidth(int(std::lround(from + (to - from) * progress)));
            if (auto* fade = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect()))
                fade->setOpacity(startOpacity + (endOpacity - startOpacity) * progress);
        },
        [this] {
            // Cleared first: while m_slide is set, the column counts as sliding and keeps the
            // panel out of the layout's hands.
            m_slide.clear();
            settle();
            setVisible(m_shown);
            if (m_divider)
                m_divider->setVisible(m_shown);
        });
}

// Equal minimum and maximum leave the page's row no choice but this width.
void SideColumn::showAtWidth(int width) {
    setMinimumWidth(width);
    setMaximumWidth(width);
    placePanel();
}

void SideColumn::settle() {
    // This also deletes the effect, so the next slide starts with a new one.
    setGraphicsEffect(nullptr);
    setMaximumWidth(m_maximum);
    setMinimumWidth(minimumSizeHint().width());
}

void SideColumn::placePanel() {
    // While it slides the panel keeps its width and rides on the moving edge.
    if (!isSliding() || !m_panel)
        return;
    // On a leading column 100 wide with a 260 wide panel, x is -160: the panel's right edge stays
    // on the moving edge. A trailing column moves at its left, where x is 0.
    const int x = m_edge == Edge::leading ? width() - m_slideWidth : 0;
    m_panel->setGeometry(x, 0, m_slideWidth, height());
}

QSize SideColumn::sizeHint() const {
    return {m_ideal, QWidget::sizeHint().height()};
}

QSize SideColumn::minimumSizeHint() const {
    const QSize laidOut = QWidget::minimumSizeHint();
    return {std::max(m_minimum, laidOut.width()), laidOut.height()};
}

void SideColumn::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), DS::Palette::surface());
}

void SideColumn::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placePanel();
}

// placePanel() comes last because the layout's own pass would fit the panel to the narrowed
// column.
bool SideColumn::event(QEvent* event) {
    // The page's row honours the explicit minimum over the hint: it follows the panel's, except
    // while the column slides.
    if (event->type() == QEvent::LayoutRequest && !isSliding())
        setMinimumWidth(minimumSizeHint().width());
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest)
        placePanel();
    return handled;
}

} // namespace vantle
