#include "Components/ContentUnavailableView.h"

#include "DesignSystem/DSLabel.h"
#include "DesignSystem/SymbolView.h"

#include <QVBoxLayout>

namespace vantle {

ContentUnavailableView::ContentUnavailableView(const QString& symbol, const QString& title,
                                               const QString& description, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(8);
    layout->addStretch(1);
    layout->addWidget(new SymbolView(symbol, 40, DS::ColorToken::tertiaryText), 0, Qt::AlignHCenter);
    layout->addWidget(new DSLabel(title, DS::FontToken::title, DS::ColorToken::primaryText), 0,
                      Qt::AlignHCenter);
    auto* text = new DSLabel(description, DS::FontToken::body, DS::ColorToken::secondaryText);
    // Across the whole width, centred within it: a wrapped label placed centred would be given
    // only the width of its first words.
    text->setAlignment(Qt::AlignHCenter);
    text->setWordWrap(true);
    layout->addWidget(text);
    layout->addStretch(1);
    setAccessibleName(title);
}

} // namespace vantle
