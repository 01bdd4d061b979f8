/*
 * Paints one preset as a swatch with its name below and reports its size to the layout. Setting
 * the current state only stores a flag and schedules a repaint; paintEvent decides what shows from
 * that flag, the focus and the widget's present width. The size hint and the painting use the same
 * height constants and the same font, so both must change together.
 */
#include "Features/CreativeAtelier/PropertiesInspector/BackgroundPresetCell.h"

#include "Components/FillSwatch.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/PicturePainting.h"
#include "DesignSystem/RoundedShape.h"
#include "DesignSystem/Typo.h"

#include <QPainter>

namespace vantle {

namespace {

constexpr int kSwatchHeight = 30;
constexpr qreal kRadius = 5;
constexpr int kSpacing = 3;

QFont nameFont() {
    QFont font = DS::Typo::caption();
    font.setPixelSize(10); // 9.5 points, to the whole pixel
    return font;
}

} // namespace

BackgroundPresetCell::BackgroundPresetCell(const BackgroundPreset& preset, QWidget* parent)
    : QAbstractButton(parent), m_preset(preset) {
    setAccessibleName(preset.name);
    setToolTip(preset.name);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void BackgroundPresetCell::setCurrent(bool current) {
    if (m_current == current)
        return;
    m_current = current;
    update();
}

QSize BackgroundPresetCell::sizeHint() const {
    return {60, kSwatchHeight + kSpacing + QFontMetrics(nameFont()).height()};
}

QSize BackgroundPresetCell::minimumSizeHint() const {
    return {10, sizeHint().height()};
}

void BackgroundPresetCell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF swatch(0, 0, width(), kSwatchHeight);
    // The current preset's accent edge stands in place of the hairline.
    DS::paintRoundedPicture(
        painter, swatch, kRadius, [&](QPainter& target) { FillSwatch::paint(target, swatch, m_preset.fill); },
        !m_current);
    // Stroked after the fill, which would otherwise cover it.
    if (m_current)
        DS::strokeInside(painter, swatch, kRadius, DS::Palette::accent(), 2);
    if (hasFocus())
        DS::strokeFocusRing(painter, swatch, kRadius);
    painter.setFont(nameFont());
    painter.setPen(DS::Palette::secondaryText());
    // What is left under the swatch: at a height of 45 the name starts at y 33 and has 12 to stand
    // in.
    const QRectF text(0, kSwatchHeight + kSpacing, width(), height() - kSwatchHeight - kSpacing);
    painter.drawText(text, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(m_preset.name, Qt::ElideRight, width()));
}

} // namespace vantle
