#include "Features/Shell/ModeTabs.h"

#include "DesignSystem/Typo.h"
#include "Platform/Localization.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

namespace vantle {

ModeTabs::ModeTabs(QWidget* parent) : QWidget(parent), m_group(new QButtonGroup(this)) {
    setAccessibleName(localized("Mode"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (std::size_t index = 0; index < kProjectModes.size(); ++index) {
        auto* segment = new QToolButton(this);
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
