#include "Components/ActionTile.h"

#include "DesignSystem/DSLabel.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/PlainText.h"
#include "DesignSystem/RoundedShape.h"
#include "DesignSystem/SymbolView.h"

#include <QPainter>
#include <QVBoxLayout>

namespace vantle {

namespace {
constexpr qreal kRadius = 12;
} // namespace

ActionTile::ActionTile(const QString& symbol, const QString& title, const QString& detail, QWidget* parent)
    : QAbstractButton(parent) {
    setText(mnemonicFree(title));
    setAccessibleName(title);
    setAccessibleDescription(detail);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    auto* glyph = new SymbolView(symbol, 17, DS::ColorToken::accent);
    column->addWidget(glyph, 0, Qt::AlignLeft);
    column->addWidget(new DSLabel(title, DS::FontToken::bodyMedium, DS::ColorToken::primaryText));
    auto* detailLabel = new DSLabel(detail, DS::FontToken::caption, DS::ColorToken::secondaryText);
    detailLabel->setWordWrap(true);
    column->addWidget(detailLabel);
    column->addStretch(1);
    for (QWidget* child : findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The tile's own fill covers it whole, so a highlight behind it would never show: the fill itself
// lightens while the pointer is over the tile.
void ActionTile::enterEvent(QEnterEvent* event) {
    m_hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ActionTile::leaveEvent(QEvent* event) {
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void ActionTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    DS::fillRounded(painter, rect(), kRadius,
                    m_hovering ? DS::Palette::raisedHover() : DS::Palette::raised());
    if (hasFocus())
        DS::strokeFocusRing(painter, rect(), kRadius);
}

} // namespace vantle
