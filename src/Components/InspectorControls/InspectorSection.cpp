#include "Components/InspectorControls/InspectorSection.h"

#include "DesignSystem/DSContainer.h"
#include "DesignSystem/DisclosureButton.h"
#include "Platform/UserDefaults.h"

#include <QHBoxLayout>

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
            readState();
    });
    readState();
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
    readState();
}

void InspectorSection::readState() {
    m_collapsed = m_defaults.value(defaultsKey()).toBool();
    m_header->setOpenState(!m_collapsed);
    m_group->setVisible(!m_collapsed);
}

} // namespace vantle
