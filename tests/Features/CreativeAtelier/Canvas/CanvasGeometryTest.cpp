#include "Features/CreativeAtelier/Canvas/CanvasGeometry.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

// A 640 × 400 window (432 with its title bar) in a 500 × 400 view with a 60-point margin. At
// scale 1 it scrolls 260 × 152 points, at 1.5 580 × 368, at 2 900 × 584; at 0.5 it fits.
struct AnchorCase {
    const char* rule;
    QSizeF view;
    double oldScale, newScale;
    QPointF anchor, oldOffset, newOffset;
};

TEST(CanvasGeometry, AZoomKeepsTheDesignPointUnderItsAnchor) {
    const QSizeF view(500, 400);
    const AnchorCase cases[] = {
        {"the centre stays the centre", view, 1, 2, {250, 200}, {130, 76}, {450, 292}},
        {"the point under the pointer stays", view, 1, 1.5, {100, 300}, {130, 76}, {215, 234}},
        {"a window that fitted grows about the anchor", view, 0.5, 1, {250, 200}, {0, 0}, {130, 76}},
        {"a window that comes to fit is centred", view, 1, 0.5, {100, 100}, {200, 100}, {0, 0}},
        {"the offset stops at the top left margin", view, 0.5, 1, {90, 92}, {0, 0}, {0, 0}},
        {"and at the bottom right one", view, 1, 2, {500, 400}, {260, 152}, {900, 584}},
        {"an axis that fits is centred, the other anchored",
         {900, 400},
         1,
         1.25,
         {450, 200},
         {0, 76},
         {10, 130}},
    };
    for (const AnchorCase& c : cases) {
        const CanvasGeometry::ViewPlacement placement{{640, 432}, c.view, 60};
        const QPointF offset =
            CanvasGeometry::zoomAnchoredOffset(placement, c.oldScale, c.newScale, c.anchor, c.oldOffset);
        EXPECT_DOUBLE_EQ(offset.x(), c.newOffset.x()) << c.rule;
        EXPECT_DOUBLE_EQ(offset.y(), c.newOffset.y()) << c.rule;
        // Where the design point under the anchor was and is, wherever no margin stopped it.
        const QPointF before = CanvasGeometry::windowOrigin(placement, c.oldScale, c.oldOffset);
        const QPointF after = CanvasGeometry::windowOrigin(placement, c.newScale, offset);
        const QSizeF limit = CanvasGeometry::scrollLimit(placement, c.newScale);
        if (offset.x() > 0 && offset.x() < limit.width()) {
            EXPECT_NEAR((c.anchor.x() - before.x()) / c.oldScale, (c.anchor.x() - after.x()) / c.newScale,
                        1e-9)
                << c.rule;
        }
        if (offset.y() > 0 && offset.y() < limit.height()) {
            EXPECT_NEAR((c.anchor.y() - before.y()) / c.oldScale, (c.anchor.y() - after.y()) / c.newScale,
                        1e-9)
                << c.rule;
        }
    }
}

TEST(CanvasGeometry, ACanvasResizedKeepsTheDesignPointAtItsCentre) {
    // The same window at scale 1, centred in a 500 × 400 view, which loses 100 points of width
    // (a column shown) or gains 400 (both hidden).
    const CanvasGeometry::ViewPlacement before{{640, 432}, {500, 400}, 60};
    CanvasGeometry::ViewPlacement narrower = before, wider = before;
    narrower.view = {400, 400};
    wider.view = {900, 400};
    EXPECT_EQ(CanvasGeometry::anchoredOffset({before, 1, {250, 200}}, {130, 76}, {narrower, 1, {200, 200}}),
              QPointF(180, 76));
    EXPECT_EQ(CanvasGeometry::anchoredOffset({before, 1, {250, 200}}, {130, 76}, {wider, 1, {450, 200}}),
              QPointF(0, 76));
}

} // namespace
} // namespace vantle
