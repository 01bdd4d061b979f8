/*
 * Checks that symbol names lead to icons that really draw, in the colour asked for. The drawing
 * checks render to an image and look at its pixels, since a pixmap can be non-null and still
 * blank. The mapping checks only ask whether iconName returns an empty string.
 */
#include "DesignSystem/Symbols.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace vantle;

namespace {
// Counts pixels with any alpha above zero, so a faint antialiased edge counts as much as a solid
// one.
int opaquePixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0;
    return count;
}
} // namespace

TEST(Symbols, EveryNamedSymbolHasABundledIconThatDraws) {
    for (const QString& symbol : Symbols::knownSymbols()) {
        const QPixmap pixmap = Symbols::pixmap(symbol, 16, Qt::black);
        ASSERT_FALSE(pixmap.isNull()) << symbol.toStdString();
        EXPECT_GT(opaquePixels(pixmap.toImage()), 4) << symbol.toStdString();
    }
}

TEST(Symbols, AnUnknownNameDrawsNothing) {
    EXPECT_TRUE(Symbols::iconName("no.such.symbol").isEmpty());
    EXPECT_TRUE(Symbols::pixmap("no.such.symbol", 16, Qt::black).isNull());
    QImage canvas(16, 16, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory; without the fill the count at the end could take
    // leftovers for drawing.
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    Symbols::paint(painter, QRectF(0, 0, 16, 16), "no.such.symbol", Qt::black);
    painter.end();
    EXPECT_EQ(opaquePixels(canvas), 0);
}

TEST(Symbols, IconsTakeTheTintColourAndKeepWhiteDetails) {
    const QImage image = Symbols::pixmap("checkmark.circle.fill", 32, QColor(0x248A3D)).toImage();
    bool tinted = false;
    bool white = false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Only fully opaque pixels count: along antialiased edges the colours blend into
            // shades equal to neither. One pixel of each colour anywhere is enough.
            tinted |= c.alpha() == 255 && c == QColor(0x248A3D);
            white |= c.alpha() == 255 && c == QColor(Qt::white);
        }
    }
    EXPECT_TRUE(tinted);
    EXPECT_TRUE(white);
}

TEST(Symbols, TheExportAndValidationPagesSymbolsAreMapped) {
    // The destination's clear button, the presets menu, "Export DMG", the check rows' statuses,
    // the drop box and the report's headline.
    for (const char* symbol : {"xmark.circle.fill", "slider.horizontal.3", "square.and.arrow.up",
                               "checkmark.circle.fill", "exclamationmark.triangle.fill", "xmark.octagon.fill",
                               "info.circle.fill", "minus.circle", "externaldrive", "checkmark.seal.fill"})
        EXPECT_FALSE(Symbols::iconName(QString::fromLatin1(symbol)).isEmpty()) << symbol;
}
