#include "Components/LinkButton.h"

#include "DesignSystem/Palette.h"
#include "DesignSystem/PlainText.h"
#include "DesignSystem/Typo.h"

#include <QEvent>

namespace vantle {

LinkButton::LinkButton(const QString& text, QWidget* parent) : QPushButton(mnemonicFree(text), parent) {
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setFont(DS::Typo::body());
    setAccessibleName(text);
    applyColor();
}

void LinkButton::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    // The application's palette changes with the appearance; the accent is read again then.
    if (event->type() == QEvent::PaletteChange)
        applyColor();
}

void LinkButton::applyColor() {
    const QColor accent = DS::Palette::color(DS::ColorToken::accent);
    if (palette().color(QPalette::ButtonText) == accent)
        return;
    QPalette linkPalette = palette();
    linkPalette.setColor(QPalette::ButtonText, accent);
    setPalette(linkPalette);
}

} // namespace vantle
