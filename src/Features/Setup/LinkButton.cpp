#include "Features/Setup/LinkButton.h"

#include "DesignSystem/Palette.h"
#include "DesignSystem/Typo.h"

#include <QPainter>

namespace vantle {

LinkButton::LinkButton(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    // Drawn by hand, so an "&" stays as it is.
    setText(text);
    setAccessibleName(text);
    setFont(DS::Typo::callout());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize LinkButton::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 4, metrics.height() + 4};
}

void LinkButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QFont shown = font();
    shown.setUnderline(underMouse() || hasFocus());
    painter.setFont(shown);
    painter.setPen(DS::Palette::color(DS::ColorToken::accent));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

} // namespace vantle
