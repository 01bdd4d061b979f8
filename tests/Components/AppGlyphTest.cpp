#include "Components/AppGlyph.h"

#include <QAccessible>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

namespace vantle {
namespace {

// The glyph is the drawing scaled to the widget: its tile fills the middle, the rounded corners
// stay clear, at a toolbar size and at a page size alike.
TEST(AppGlyph, DrawsTheIconScaledToItsSize) {
    for (const int side : {16, 72, 256}) {
        AppGlyph glyph(side);
        glyph.resize(glyph.sizeHint());
        QImage image(glyph.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        glyph.render(&image, {}, {}, QWidget::DrawChildren);
        ASSERT_EQ(image.size(), QSize(side, side)) << side;
        EXPECT_EQ(qAlpha(image.pixel(side / 2, side * 3 / 4)), 255) << side;
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << side;
    }
}

TEST(AppGlyph, IsHiddenFromAssistiveTechnology) {
    AppGlyph glyph(96);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&glyph);
    ASSERT_TRUE(accessible);
    EXPECT_TRUE(accessible->state().invisible);
    EXPECT_FALSE(accessible->state().focusable);
    EXPECT_TRUE(accessible->text(QAccessible::Name).isEmpty());
    EXPECT_EQ(accessible->role(), QAccessible::NoRole);
}

} // namespace
} // namespace vantle
