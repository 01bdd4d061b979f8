#include "Components/LogDisclosure.h"

#include "Components/LogView.h"
#include "DesignSystem/DisclosureButton.h"
#include "Platform/Localization.h"

#include <QVBoxLayout>

namespace vantle {

LogDisclosure::LogDisclosure(QWidget* parent)
    : QWidget(parent), m_button(new DisclosureButton(localized("Log"), DS::FontToken::callout)),
      m_log(new LogView) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(m_button, 0, Qt::AlignLeft);
    m_log->setFixedHeight(kLogHeight);
    m_log->setVisible(false);
    column->addWidget(m_log);
    connect(m_button, &QAbstractButton::toggled, m_log, &QWidget::setVisible);
}

void LogDisclosure::setLines(const QStringList& lines) {
    m_log->setLines(lines);
}

bool LogDisclosure::isOpen() const {
    return m_button->isChecked();
}

void LogDisclosure::setOpen(bool open) {
    m_button->setChecked(open);
}

} // namespace vantle
