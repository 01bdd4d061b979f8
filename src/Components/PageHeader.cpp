#include "Components/PageHeader.h"

#include "DesignSystem/DSLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vantle {

PageHeader::PageHeader(const QString& title, const std::optional<QString>& subtitle, QWidget* trailing,
                       QWidget* parent)
    : QWidget(parent), m_title(new DSLabel(title, DS::FontToken::title, DS::ColorToken::primaryText)),
      m_subtitle(new DSLabel(QString(), DS::FontToken::body, DS::ColorToken::secondaryText)),
      m_trailing(trailing) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // The title and the controls share a row, so the controls stand level with the title.
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(m_title, 0, Qt::AlignVCenter);
    row->addStretch(1);
    if (trailing)
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    column->addLayout(row);
    m_subtitle->setWordWrap(true);
    column->addWidget(m_subtitle);
    setSubtitle(subtitle);
}

void PageHeader::setTitle(const QString& title) {
    m_title->setFullText(title);
}

void PageHeader::setSubtitle(const std::optional<QString>& subtitle) {
    m_subtitle->setFullText(subtitle.value_or(QString()));
    m_subtitle->setVisible(subtitle.has_value());
}

} // namespace vantle
