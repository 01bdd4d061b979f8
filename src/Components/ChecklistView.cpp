#include "Components/ChecklistView.h"

#include "DesignSystem/CombinedElement.h"
#include "DesignSystem/DSLabel.h"
#include "DesignSystem/SymbolView.h"
#include "Platform/Localization.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vantle {

namespace {
constexpr int kSymbolFrame = 16;
constexpr qreal kAdviceOpacity = 0.8;
} // namespace

ChecklistView::StatusLook ChecklistView::look(CheckStatus status) {
    using DS::ColorToken;
    switch (status) {
    case CheckStatus::pass:
        return {QStringLiteral("checkmark.circle.fill"), ColorToken::success};
    case CheckStatus::warning:
        return {QStringLiteral("exclamationmark.triangle.fill"), ColorToken::warning};
    case CheckStatus::fail:
        return {QStringLiteral("xmark.octagon.fill"), ColorToken::danger};
    case CheckStatus::info:
        return {QStringLiteral("info.circle.fill"), ColorToken::info};
    case CheckStatus::skipped:
        return {QStringLiteral("minus.circle"), ColorToken::tertiaryText};
    }
    return {QString(), ColorToken::tertiaryText};
}

QString ChecklistView::spokenStatus(CheckStatus status) {
    switch (status) {
    case CheckStatus::pass:
        return localized("Passed");
    case CheckStatus::warning:
        return localized("Warning");
    case CheckStatus::fail:
        return localized("Failed");
    case CheckStatus::info:
        return localized("Information");
    case CheckStatus::skipped:
        return localized("Skipped");
    }
    return {};
}

QString ChecklistView::spokenRow(const CheckItem& item) {
    QStringList parts{spokenStatus(item.status), item.title, item.detail};
    if (item.advice)
        parts << *item.advice;
    parts.removeAll(QString());
    // A part that ends a sentence is followed by the next sentence, not by a comma.
    QString spoken;
    for (const QString& part : parts) {
        if (!spoken.isEmpty())
            spoken +=
                QStringView(u".!?…:").contains(spoken.back()) ? QStringLiteral(" ") : QStringLiteral(", ");
        spoken += part;
    }
    return spoken;
}

ChecklistView::ChecklistView(const QList<CheckItem>& items, QWidget* parent)
    : QWidget(parent), m_rows(new QVBoxLayout(this)) {
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(8);
    m_rows->setAlignment(Qt::AlignTop);
    setItems(items);
}

QWidget* ChecklistView::row(int index) const {
    QLayoutItem* item = m_rows->itemAt(index);
    return item ? item->widget() : nullptr;
}

void ChecklistView::setItems(const QList<CheckItem>& items) {
    m_items = items;
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const CheckItem& item : items) {
        // Read as one element, as a person sees the row: the symbol's meaning, then the texts.
        auto* row = new CombinedElement(QAccessible::StaticText);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        const StatusLook statusLook = look(item.status);
        auto* symbol = new SymbolView(statusLook.symbol, 13, statusLook.color);
        symbol->setFrameWidth(kSymbolFrame);
        // The symbol's box is the height of the title's first line, so it sits beside it.
        symbol->setFixedHeight(16);
        line->addWidget(symbol, 0, Qt::AlignTop);

        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* title = new DSLabel(item.title, DS::FontToken::callout, DS::ColorToken::primaryText);
        title->setMinimumHeight(16);
        texts->addWidget(title);
        auto* detail = new DSLabel(item.detail, DS::FontToken::caption, DS::ColorToken::secondaryText);
        detail->setWordWrap(true);
        detail->setSelectable(true);
        detail->setObjectName(QStringLiteral("detail"));
        texts->addWidget(detail);
        if (item.advice) {
            auto* advice = new DSLabel(*item.advice, DS::FontToken::caption, DS::ColorToken::primaryText);
            advice->setColorOpacity(kAdviceOpacity);
            advice->setWordWrap(true);
            advice->setObjectName(QStringLiteral("advice"));
            texts->addWidget(advice);
        }
        line->addLayout(texts, 1);
        row->setAccessibleName(spokenRow(item));
        m_rows->addWidget(row);
    }
}

} // namespace vantle
