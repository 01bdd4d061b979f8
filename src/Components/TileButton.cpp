#include "Components/TileButton.h"

#include "DesignSystem/HoverHighlight.h"
#include "DesignSystem/PlainText.h"
#include "DesignSystem/RoundedShape.h"

#include <QPainter>
#include <QVBoxLayout>

namespace vantle {

namespace {
constexpr int kPadding = 8;
constexpr qreal kRadius = 10;
} // namespace

TileButton::TileButton(const QString& name, QWidget* parent) : QAbstractButton(parent) {
    setText(mnemonicFree(name));
    setAccessibleName(name);
    setFocusPolicy(Qt::TabFocus);
    HoverHighlight::install(this, kRadius);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    m_column->setSpacing(8);
}

void TileButton::passPointerToTile() {
    for (QWidget* child : findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TileButton::paintEvent(QPaintEvent*) {
    // The hover highlight paints behind; the tile itself only marks keyboard focus.
    if (!hasFocus())
        return;
    QPainter painter(this);
    DS::strokeFocusRing(painter, rect(), kRadius);
}

} // namespace vantle
