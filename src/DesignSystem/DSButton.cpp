#include "DesignSystem/DSButton.h"

#include "DesignSystem/Appearance.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/PlainText.h"
#include "DesignSystem/RoundedShape.h"
#include "DesignSystem/Symbols.h"
#include "DesignSystem/Typo.h"

#include <QPainter>

namespace vantle {

namespace {
constexpr qreal kRadius = 8;
constexpr qreal kPressedAccentOpacity = 0.8;
constexpr int kSymbolSize = 14;
constexpr int kSymbolGap = 5;
} // namespace

DSButton::DSButton(Kind kind, const QString& label, QWidget* parent) : QPushButton(parent), m_kind(kind) {
    setFont(DS::Typo::bodyMedium());
    setAutoDefault(false);
    // Like the Mac's buttons, a click does not move the keyboard focus; Tab still reaches them.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setLabel(label);
    connect(&Appearance::instance(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void DSButton::setLabel(const QString& label) {
    m_label = label;
    // The accessible text and any shortcut handling see the label literally.
    setText(mnemonicFree(label));
    updateGeometry();
    update();
}

void DSButton::setSymbol(const QString& symbol) {
    m_symbol = symbol;
    updateGeometry();
    update();
}

int DSButton::symbolWidth() const {
    return m_symbol.isEmpty() ? 0 : kSymbolSize + kSymbolGap;
}

int DSButton::horizontalPadding() const {
    return m_kind == Kind::primary ? 14 : 12;
}

QSize DSButton::sizeHint() const {
    // A little slack: advances are rounded, and a label must never be cut by a pixel.
    const int width = symbolWidth() + fontMetrics().horizontalAdvance(m_label) + 2 * horizontalPadding() + 4;
    return {qMax(width, kHeight), kHeight};
}

QSize DSButton::minimumSizeHint() const {
    return sizeHint();
}

void DSButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : kDisabledOpacity);
    const QRectF area = QRectF(rect()).adjusted(0, 0, 0, 0);
    const bool pressed = isDown();
    QColor textColor;
    if (m_kind == Kind::primary) {
        QColor fill = DS::Palette::accent();
        fill.setAlphaF(pressed ? float(kPressedAccentOpacity) : 1.0f);
        DS::fillRounded(painter, area, kRadius, fill);
        textColor = Qt::white;
    } else {
        DS::fillRounded(painter, area, kRadius, pressed ? DS::Palette::raisedHover() : DS::Palette::raised());
        DS::strokeInside(painter, area, kRadius, DS::Palette::hairline(), 1);
        textColor = DS::Palette::primaryText();
    }
    if (hasFocus()) {
        DS::strokeFocusRing(painter, area, kRadius);
    }
    painter.setPen(textColor);
    painter.setFont(font());
    QRectF textArea = area.adjusted(horizontalPadding() - 1, 0, -horizontalPadding() + 1, 0);
    if (!m_symbol.isEmpty()) {
        // Symbol and label travel together, centred as one.
        const qreal content = symbolWidth() + std::min<qreal>(fontMetrics().horizontalAdvance(m_label),
                                                              textArea.width() - symbolWidth());
        const qreal left = std::max(textArea.left(), area.center().x() - content / 2);
        QRectF box(left, 0, kSymbolSize, kSymbolSize);
        box.moveTop(area.center().y() - kSymbolSize / 2.0);
        Symbols::paint(painter, box, m_symbol, textColor);
        textArea.setLeft(left + symbolWidth());
        textArea.setWidth(content - symbolWidth() + 4);
    }
    // Shortened only when the button was really made narrower than its label needs.
    const bool fits = fontMetrics().horizontalAdvance(m_label) <= textArea.width() + 4;
    const QRectF labelArea = m_symbol.isEmpty() ? area : textArea;
    painter.drawText(
        labelArea,
        (m_symbol.isEmpty() ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextSingleLine,
        fits ? m_label : fontMetrics().elidedText(m_label, Qt::ElideRight, int(textArea.width())));
}

} // namespace vantle
