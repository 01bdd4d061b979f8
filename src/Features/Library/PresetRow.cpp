#include "Features/Library/PresetRow.h"

#include "DesignSystem/DSButton.h"
#include "DesignSystem/DSLabel.h"
#include "Platform/Localization.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vantle {

PresetRow::PresetRow(const QString& name, const QString& description, bool offersApply, QWidget* parent)
    : QWidget(parent), m_name(new DSLabel(name, DS::FontToken::bodyMedium, DS::ColorToken::primaryText)),
      m_description(new DSLabel(description, DS::FontToken::caption, DS::ColorToken::secondaryText)) {
    // A long name or path is cut in the middle, and shown whole in its tooltip.
    m_name->setMiddleElision(1);
    m_description->setMiddleElision(1);
    for (QWidget* label : {static_cast<QWidget*>(m_name), static_cast<QWidget*>(m_description)})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    texts->addWidget(m_name);
    texts->addWidget(m_description);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->addLayout(texts, 1);
    if (offersApply) {
        m_apply = secondaryButton(localized("Apply"));
        m_apply->setAccessibleDescription(name);
        row->addWidget(m_apply, 0, Qt::AlignVCenter);
    }
}

} // namespace vantle
