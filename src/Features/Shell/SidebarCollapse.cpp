#include "Features/Shell/SidebarCollapse.h"

#include "DesignSystem/ReducedMotion.h"
#include "DesignSystem/SpringMotion.h"

#include <QSplitter>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace vantle {

SidebarCollapse::SidebarCollapse(QSplitter& splitter, QWidget& column, int initialWidth, QObject* parent)
    : QObject(parent), m_splitter(splitter), m_column(column), m_minimumWidth(column.minimumWidth()),
      m_maximumWidth(column.maximumWidth()), m_rememberedWidth(initialWidth) {}

bool SidebarCollapse::isSliding() const {
    return m_animation != nullptr;
}

void SidebarCollapse::setShown(bool shown) {
    const bool sliding = isSliding();
    const bool visibleNow = !m_column.isHidden();
    const int current = visibleNow ? m_column.width() : 0;
    if (sliding) {
        // Stopped where it is; the column keeps the width it had reached.
        m_animation->disconnect(this);
        m_animation->stop();
        m_animation.clear();
    } else if (visibleNow == shown)
        return;
    // A column never laid out on screen has no width of its own yet.
    if (!sliding && visibleNow && m_splitter.isVisible())
        m_rememberedWidth = current;
    const int target = std::clamp(m_rememberedWidth > 0 ? m_rememberedWidth : m_minimumWidth, m_minimumWidth,
                                  m_maximumWidth);

    if (!m_splitter.isVisible() || ReducedMotion::instance().isReduced()) {
        settle();
        m_column.setVisible(shown);
        if (shown)
            setColumnWidth(target);
        return;
    }
    m_column.show();
    slide(current, shown ? target : 0, !shown);
}

void SidebarCollapse::slide(int from, int to, bool hideAtEnd) {
    auto* animation = new QVariantAnimation(this);
    m_animation = animation;
    const int duration = SpringMotion::settleMilliseconds(kSpringResponse);
    animation->setDuration(duration);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    setColumnWidth(from);
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this, from, to, duration](const QVariant& value) {
                const double seconds = value.toDouble() * duration / 1000.0;
                const double travelled = SpringMotion::criticallyDamped(seconds, kSpringResponse);
                setColumnWidth(int(std::lround(from + (to - from) * travelled)));
            });
    connect(animation, &QVariantAnimation::finished, this, [this, to, hideAtEnd] {
        m_animation.clear();
        settle();
        if (hideAtEnd)
            m_column.hide();
        else
            setColumnWidth(to);
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void SidebarCollapse::setColumnWidth(int width) {
    // While it slides the column may be narrower than its bounds allow; the splitter honours
    // a minimum only when it is at least one pixel.
    if (isSliding()) {
        m_column.setMinimumWidth(std::max(1, width));
        m_column.setMaximumWidth(std::max(1, width));
    }
    const int total = m_splitter.width();
    m_splitter.setSizes({width, std::max(1, total - width)});
}

void SidebarCollapse::settle() {
    m_column.setMinimumWidth(m_minimumWidth);
    m_column.setMaximumWidth(m_maximumWidth);
}

} // namespace vantle
