#include "Components/ExportStatusBadge.h"

#include "DesignSystem/Palette.h"
#include "DesignSystem/Symbols.h"
#include "Platform/Localization.h"

#include <QEvent>
#include <QPainter>

namespace vantle {

namespace {
constexpr int kGap = 4; // between the symbol and the text
} // namespace

ExportStatusBadge::Look ExportStatusBadge::look(const std::optional<ExportRecord>& record) {
    if (!record)
        return {localized("Not exported"), {}, DS::ColorToken::tertiaryText};
    if (record->notarized)
        return {localized("Notarized"), QStringLiteral("checkmark.seal.fill"), DS::ColorToken::success};
    if (record->signed_)
        return {localized("Signed"), QStringLiteral("checkmark.seal"), DS::ColorToken::success};
    return {localized("Exported"), QStringLiteral("checkmark.circle"), DS::ColorToken::secondaryText};
}

ExportStatusBadge::ExportStatusBadge(const std::optional<ExportRecord>& record, QWidget* parent)
    : QWidget(parent), m_look(look(record)) {
    setAccessibleName(m_look.text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

int ExportStatusBadge::symbolSize() const {
    return m_look.symbol.isEmpty() ? 0 : fontMetrics().height() - 2;
}

QSize ExportStatusBadge::sizeHint() const {
    const int symbol = symbolSize();
    const int width = fontMetrics().horizontalAdvance(m_look.text) + (symbol > 0 ? symbol + kGap : 0);
    return {width + 1, fontMetrics().height()};
}

void ExportStatusBadge::changeEvent(QEvent* event) {
    // The font comes from the container, and may arrive after construction.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

void ExportStatusBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = DS::Palette::color(m_look.color);
    int x = 0;
    if (const int symbol = symbolSize(); symbol > 0) {
        Symbols::paint(painter, QRectF(0, (height() - symbol) / 2.0, symbol, symbol), m_look.symbol, color);
        x = symbol + kGap;
    }
    painter.setPen(color);
    painter.setFont(font());
    painter.drawText(QRect(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, m_look.text);
}

} // namespace vantle
