/*
 * Fills the whole widget with the surface colour, asking the palette again at each paint.
 */
#include "DesignSystem/PageSurface.h"

#include "DesignSystem/Palette.h"

#include <QPainter>

namespace vantle {

PageSurface::PageSurface(QWidget* parent) : QWidget(parent) {}

void PageSurface::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), DS::Palette::surface());
}

} // namespace vantle
