#include "DesignSystem/SymbolView.h"

#include "DesignSystem/Appearance.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/Symbols.h"

#include <QPainter>

namespace vantle {

SymbolView::SymbolView(const QString& symbol, int size, DS::ColorToken color, QWidget* parent)
    : QWidget(parent), m_symbol(symbol), m_size(size), m_color(color) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&Appearance::instance(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void SymbolView::setSymbol(const QString& symbol) {
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    update();
}

void SymbolView::setColorToken(DS::ColorToken color) {
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void SymbolView::setFrameWidth(int width) {
    m_frameWidth = width;
    updateGeometry();
}

void SymbolView::setRotation(qreal degrees) {
    m_rotation = degrees;
    update();
}

QSize SymbolView::sizeHint() const {
    return {qMax(m_frameWidth, m_size), m_size};
}

void SymbolView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF center = QRectF(rect()).center();
    painter.translate(center);
    painter.rotate(m_rotation);
    const QRectF box(-m_size / 2.0, -m_size / 2.0, m_size, m_size);
    Symbols::paint(painter, box, m_symbol, DS::Palette::color(m_color));
}

} // namespace vantle
