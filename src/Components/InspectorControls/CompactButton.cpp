/*
 * Draws a small push button with an optional symbol before its label, and sizes itself to fit
 * both. The label is kept twice: `m_label` is measured and painted, the button's text serves
 * accessibility. The size hints, built on the same content width, give a layout a range to squeeze
 * the padding in; painting shortens the label when even that is too narrow.
 */
#include "Components/InspectorControls/CompactButton.h"

#include "DesignSystem/Appearance.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/PlainText.h"
#include "DesignSystem/RoundedShape.h"
#include "DesignSystem/Symbols.h"
#include "DesignSystem/Typo.h"

#include <QPainter>

namespace vantle {

namespace {
constexpr qreal kRadius = 6;
constexpr int kPadding = 7;
// What a squeezed button keeps on each side before its label is shortened.
constexpr int kSqueezedPadding = 3;
constexpr int kSymbolSize = 11;
constexpr int kSymbolGap = 4;
} // namespace

CompactButton::CompactButton(const QString& label, const std::optional<QString>& symbol, Role role,
                             QWidget* parent)
    : QPushButton(parent), m_symbol(symbol), m_role(role) {
    setFont(DS::Typo::caption()); // the Mac's small control size: 11 points
    // In a dialog a push button would otherwise offer itself as the one Enter presses.
    setAutoDefault(false);
    setFocusPolicy(Qt::TabFocus);
    // Its own width when there is room; a narrow column takes the padding before the label.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setLabel(label);
    connect(&Appearance::instance(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void CompactButton::setLabel(const QString& label) {
    m_label = label;
    setText(mnemonicFree(label)); // the accessible name reads the label as it is
    // The size hints depend on the label, so the layout has to ask for them again.
    updateGeometry();
    update();
}

// A label 40 pixels wide with a symbol needs 40 + 2 + 11 + 4 = 57. The preferred width is then 71
// and the minimum 63, unless `kHeight` is larger.
int CompactButton::contentWidth() const {
    int content = fontMetrics().horizontalAdvance(m_label) + 2; // advances are rounded
    if (m_symbol)
        content += kSymbolSize + (m_label.isEmpty() ? 0 : kSymbolGap);
    return content;
}

QSize CompactButton::sizeHint() const {
    return {std::max(contentWidth() + 2 * kPadding, kHeight), kHeight};
}

QSize CompactButton::minimumSizeHint() const {
    return {std::max(contentWidth() + 2 * kSqueezedPadding, kHeight), kHeight};
}

void CompactButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : 0.45);
    const QRectF area(rect());
    DS::fillRounded(painter, area, kRadius, isDown() ? DS::Palette::raisedHover() : DS::Palette::raised());
    DS::strokeInside(painter, area, kRadius, DS::Palette::border(), 1);
    if (hasFocus())
        DS::strokeFocusRing(painter, area, kRadius);

    const QColor ink = m_role == Role::destructive ? DS::Palette::danger() : DS::Palette::primaryText();
    const QRectF inner = area.adjusted(kSqueezedPadding, 0, -kSqueezedPadding, 0);
    // The gap counts only between a symbol and a label, as in `contentWidth()`; the two sums must
    // agree or the label is cut too early.
    const int symbolWidth = m_symbol ? kSymbolSize + (m_label.isEmpty() ? 0 : kSymbolGap) : 0;
    // At a width of 50 the inner area is 44, which leaves 29 beside a symbol; the lower bound of 0
    // keeps the width from going negative.
    const QString shown =
        fontMetrics().elidedText(m_label, Qt::ElideRight, std::max(0, int(inner.width()) - symbolWidth));
    const qreal contentWidth = symbolWidth + fontMetrics().horizontalAdvance(shown);
    // Symbol and label are centred as one block, using the width after shortening: 55 pixels of
    // content in a 71-pixel button start at x = 8.
    qreal x = inner.center().x() - contentWidth / 2;
    if (m_symbol) {
        Symbols::paint(painter, QRectF(x, area.center().y() - kSymbolSize / 2.0, kSymbolSize, kSymbolSize),
                       *m_symbol, ink);
        x += symbolWidth;
    }
    painter.setPen(ink);
    painter.setFont(font());
    // Without the mnemonic flag an & in the label is drawn as it stands.
    painter.drawText(QRectF(x, area.top(), inner.right() - x, area.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

} // namespace vantle
