#include "Features/Signing/SubmissionLine.h"

#include "DesignSystem/DSLabel.h"
#include "Features/Signing/SubmissionIDField.h"
#include "Platform/Localization.h"

#include <QBoxLayout>

namespace vantle {

namespace {
// What the field draws around its text, so that a whole id needs this much more than its advance.
constexpr int kFieldInnerMargins = 4;
} // namespace

SubmissionLine::SubmissionLine(QWidget* parent)
    : QWidget(parent), m_layout(new QBoxLayout(QBoxLayout::LeftToRight, this)),
      m_words(new DSLabel(localized("Submission "), DS::FontToken::mono, DS::ColorToken::secondaryText)),
      m_field(new SubmissionIDField) {
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_words);
    m_layout->addWidget(m_field, 1);
}

void SubmissionLine::setID(const QString& id) {
    if (m_field->text() == id)
        return;
    m_field->setText(id);
    m_field->setCursorPosition(0);
    arrange();
}

bool SubmissionLine::isWrapped() const {
    return m_layout->direction() == QBoxLayout::TopToBottom;
}

void SubmissionLine::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

// The line's width comes from the row around it, never from the arrangement, so switching it
// cannot feed back into the width.
void SubmissionLine::arrange() {
    const int needed = m_words->sizeHint().width() +
                       m_field->fontMetrics().horizontalAdvance(m_field->text()) + kFieldInnerMargins;
    const auto direction = width() >= needed ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (m_layout->direction() != direction)
        m_layout->setDirection(direction);
}

} // namespace vantle
