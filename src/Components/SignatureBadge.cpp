#include "Components/SignatureBadge.h"

#include "DesignSystem/Appearance.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/RoundedShape.h"
#include "DesignSystem/Symbols.h"
#include "DesignSystem/Typo.h"
#include "Platform/Localization.h"

#include <QPainter>

namespace vantle {

namespace {
constexpr int kHorizontalPadding = 8;
constexpr int kVerticalPadding = 3;
constexpr int kSymbolGap = 4;
constexpr qreal kFillOpacity = 0.12;
} // namespace

SignatureBadge::Rule SignatureBadge::rule(const SignatureReport& report) {
    using DS::ColorToken;
    if (!report.isSigned)
        return {localized("Not signed"), ColorToken::danger, QStringLiteral("xmark.seal")};
    if (!report.verifies)
        return {localized("Signature broken"), ColorToken::danger, QStringLiteral("xmark.seal")};
    const bool notarizedSource =
        report.gatekeeperSource &&
        report.gatekeeperSource->contains(QLatin1String("Notarized"), Qt::CaseInsensitive);
    if (report.ticketStapled == true || notarizedSource)
        return {localized("Notarized"), ColorToken::success, QStringLiteral("checkmark.seal.fill")};
    if (!report.authorities.isEmpty() &&
        report.authorities.constFirst().startsWith(QLatin1String("Developer ID Application")))
        return {localized("Developer ID"), ColorToken::success, QStringLiteral("checkmark.seal")};
    if (report.isAdHoc)
        return {localized("Ad-hoc signed"), ColorToken::warning, QStringLiteral("exclamationmark.triangle")};
    return {localized("Development signed"), ColorToken::warning, QStringLiteral("exclamationmark.triangle")};
}

SignatureBadge::SignatureBadge(const SignatureReport& report, QWidget* parent)
    : QWidget(parent), m_rule(rule(report)) {
    setFont(DS::Typo::captionMedium());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(m_rule.text);
    connect(&Appearance::instance(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void SignatureBadge::setReport(const SignatureReport& report) {
    m_rule = rule(report);
    setAccessibleName(m_rule.text);
    updateGeometry();
    update();
}

QSize SignatureBadge::sizeHint() const {
    const QFontMetrics metrics(font());
    const int symbol = metrics.height();
    return {kHorizontalPadding * 2 + symbol + kSymbolGap + metrics.horizontalAdvance(m_rule.text),
            kVerticalPadding * 2 + metrics.height()};
}

void SignatureBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor color = DS::Palette::color(m_rule.color);
    QColor fill = color;
    fill.setAlphaF(float(kFillOpacity));
    const QRectF area = rect();
    DS::fillRounded(painter, area, area.height() / 2, fill);

    const QFontMetrics metrics(font());
    const int symbol = metrics.height();
    const QRectF symbolBox(kHorizontalPadding, (height() - symbol) / 2.0, symbol, symbol);
    Symbols::paint(painter, symbolBox.adjusted(1, 1, -1, -1), m_rule.symbol, color);
    painter.setPen(color);
    painter.setFont(font());
    painter.drawText(QRectF(symbolBox.right() + kSymbolGap, 0, width(), height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_rule.text);
}

} // namespace vantle
