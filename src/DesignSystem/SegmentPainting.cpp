#include "DesignSystem/SegmentPainting.h"

#include "DesignSystem/ControlColors.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/RoundedShape.h"

#include <QPainter>

namespace vantle::DS {

namespace {
constexpr qreal kRadius = 6;
constexpr qreal kInset = 1.5;
} // namespace

SegmentLook paintSegment(QPainter& painter, const QRectF& bounds, bool checked, bool down, bool focused) {
    const ControlColors colors = ControlColors::segment();
    const QRectF area = bounds.adjusted(kInset, kInset, -kInset, -kInset);
    if (checked)
        fillRounded(painter, area, kRadius - kInset, Palette::color(colors.onFill));
    else if (down)
        fillRounded(painter, area, kRadius - kInset, Palette::hairline());
    if (focused)
        strokeFocusRing(painter, bounds, kRadius);
    return {Palette::color(checked ? *colors.onInk : *colors.offInk), area};
}

} // namespace vantle::DS
