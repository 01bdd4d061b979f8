/*
 * Keeps a titled group of rows open or closed according to one stored flag. A press of the header
 * writes the flag through toggle(), and readState() takes it in, called from there and from the
 * settings' change signal, so sections sharing a title move together. readState() then animates
 * the group's height and the chevron or, with nothing to animate, goes straight to settle(), which
 * sets the resting state in both cases.
 */
#include "Components/InspectorControls/InspectorSection.h"

#include "DesignSystem/DSContainer.h"
#include "DesignSystem/DisclosureButton.h"
#include "DesignSystem/Motion.h"
#include "Platform/UserDefaults.h"

#include <QHBoxLayout>
#include <QVariantAnimation>
#include <cmath>

namespace vantle {

InspectorSection::InspectorSection(const QString& title, platform::UserDefaults& defaults, QWidget* trailing,
                                   QWidget* parent)
    : QWidget(parent), m_title(title), m_defaults(defaults),
      m_header(new DisclosureButton(title, DS::FontToken::sectionLabel)), m_group(dsGroup(nullptr, 8)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->setSpacing(4);
    header->addWidget(m_header, 1);
    if (trailing)
        header->addWidget(trailing);
    column->addLayout(header);
    m_group->contentLayout()->setSpacing(2);
    column->addWidget(m_group);

    // The click only writes the setting; every section of the title follows the setting.
    connect(m_header, &QAbstractButton::clicked, this, &InspectorSection::toggle);
    connect(&defaults, &platform::UserDefaults::changed, this, [this](const QString& key) {
        if (key == defaultsKey())
            readState(true);
    });
    readState(false);
}

QString InspectorSection::defaultsKey() const {
    return QString::fromLatin1(platform::UserDefaultKeys::inspectorCollapsedPrefix) + m_title;
}

QVBoxLayout* InspectorSection::contentLayout() const {
    return m_group->contentLayout();
}

void InspectorSection::addRow(QWidget* row) {
    contentLayout()->addWidget(row);
}

void InspectorSection::toggle() {
    m_defaults.setValue(defaultsKey(), !m_collapsed);
    readState(true);
}

void InspectorSection::readState(bool animated) {
    const bool collapsed = m_defaults.value(defaultsKey()).toBool();
    const bool changed = collapsed != m_collapsed;
    // toggle() may arrive here twice, once through the change signal and once by its own call; the
    // second call ends here, or it would fall to settle() below and cut the motion short.
    if (!changed && m_motion)
        return; // already on its way there
    m_collapsed = collapsed;
    m_header->setOpenState(!collapsed);
    if (m_motion)
        m_motion->stop(); // turned round from where it is
    if (!animated || !changed || !isVisible()) {
        settle();
        return;
    }
    // The content opens or closes from the height it has now, the chevron turning with it.
    const int from = m_group->isHidden() ? 0 : m_group->height();
    const int to = collapsed ? 0 : m_group->sizeHint().height();
    // 1 is the open chevron and 0 the closed one: closing runs 1 + (1 - 2) * progress down to 0,
    // opening runs 0 + 1 * progress up to 1.
    const qreal turnFrom = collapsed ? 1 : 0;
    // Capped before it is shown, or an opening group could appear at full height first.
    m_group->setMaximumHeight(from);
    m_group->show();
    m_header->turnChevron(turnFrom);
    m_motion = DS::Motion::quickEaseOut().run(
        *this,
        [this, from, to, turnFrom](double progress) {
            m_group->setMaximumHeight(int(std::lround(from + (to - from) * progress)));
            m_header->turnChevron(turnFrom + (1 - 2 * turnFrom) * progress);
        },
        [this] { settle(); });
}

void InspectorSection::settle() {
    // The cap must go once the motion ends, or rows added later would be squeezed into the old
    // height.
    m_group->setMaximumHeight(QWIDGETSIZE_MAX);
    m_group->setVisible(!m_collapsed);
    m_header->turnChevron(m_collapsed ? 0 : 1);
}

} // namespace vantle
