#include "Features/Shell/ModeTabs.h"

#include "DesignSystem/Appearance.h"
#include "DesignSystem/ControlColors.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/RoundedShape.h"
#include "DesignSystem/SegmentPainting.h"
#include "DesignSystem/Typo.h"
#include "Platform/Localization.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

namespace vantle {

namespace {

constexpr qreal kRadius = 6;

// A segment keeps the tool button's size and its place for assistive technology, and is painted
// as part of the track: the chosen one on a pill of the selected colour.
class ModeSegment : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const auto [ink, area] = DS::paintSegment(painter, QRectF(rect()), isChecked(), isDown(), hasFocus());
        painter.setPen(ink);
        painter.setFont(font());
        painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, text());
    }
};

} // namespace

ModeTabs::ModeTabs(QWidget* parent) : QWidget(parent), m_group(new QButtonGroup(this)) {
    setAccessibleName(localized("Mode"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (std::size_t index = 0; index < kProjectModes.size(); ++index) {
        auto* segment = new ModeSegment(this);
        QString text = modeTitle(kProjectModes[index]);
        segment->setText(text.replace(QLatin1Char('&'), QStringLiteral("&&")));
        segment->setCheckable(true);
        segment->setAutoRaise(false);
        segment->setFont(DS::Typo::callout());
        segment->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        m_group->addButton(segment, static_cast<int>(index));
        layout->addWidget(segment);
    }
    m_group->setExclusive(true);
    // A click checks the segment before it reports the click; an accessibility "Toggle" checks it
    // without any click. Either way the check asks for the page, once.
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked && !m_showing)
            announce(id);
    });
    connect(m_group, &QButtonGroup::idPressed, this,
            [this](int id) { m_pressedWasChecked = m_group->button(id)->isChecked(); });
    // The Design segment stands for pages outside the four too: clicking it while it shows as
    // checked still asks for the design page.
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) {
        if (m_pressedWasChecked)
            announce(id);
    });
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setSelection(SidebarItem::atelier);
    connect(&Appearance::instance(), &Appearance::changed, this, [this] {
        update();
        for (QAbstractButton* segment : m_group->buttons())
            segment->update();
    });
}

void ModeTabs::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    DS::fillRounded(painter, QRectF(rect()), kRadius,
                    DS::Palette::color(DS::ControlColors::segment().offFill));
}

void ModeTabs::setSelection(SidebarItem item) {
    int id = 0;
    for (std::size_t index = 0; index < kProjectModes.size(); ++index)
        if (kProjectModes[index] == item)
            id = static_cast<int>(index);
    m_showing = true;
    m_group->button(id)->setChecked(true);
    m_showing = false;
}

void ModeTabs::announce(int id) {
    Q_EMIT selectionRequested(kProjectModes[static_cast<std::size_t>(id)]);
}

QWidgetList ModeTabs::focusOrder() const {
    QWidgetList segments;
    for (QAbstractButton* segment : m_group->buttons())
        segments << segment;
    return segments;
}

SidebarItem ModeTabs::shownMode() const {
    return kProjectModes[static_cast<std::size_t>(std::max(0, m_group->checkedId()))];
}

} // namespace vantle
