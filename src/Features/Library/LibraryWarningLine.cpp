#include "Features/Library/LibraryWarningLine.h"

#include "DesignSystem/DSLabel.h"
#include "DesignSystem/SymbolView.h"

#include <QHBoxLayout>

namespace vantle {

LibraryWarningLine::LibraryWarningLine(QWidget* parent)
    : QWidget(parent), m_text(new DSLabel(QString(), DS::FontToken::body, DS::ColorToken::warning)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new SymbolView(QStringLiteral("exclamationmark.triangle"), 15, DS::ColorToken::warning), 0,
                   Qt::AlignTop);
    // File names can be long, many and without blanks: the line breaks anywhere and, beyond three
    // lines, gives up its middle (the whole line is then its tooltip) rather than widen the page.
    m_text->setMiddleElision(3);
    row->addWidget(m_text, 1);
    hide();
}

void LibraryWarningLine::setText(const QString& text) {
    m_text->setFullText(text);
    setAccessibleName(text);
    setVisible(!text.isEmpty());
}

QString LibraryWarningLine::text() const {
    return isHidden() ? QString() : m_text->fullText();
}

} // namespace vantle
