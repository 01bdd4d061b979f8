/*
 * Checks how a background fill is painted and when a thumbnail shows a rendered image or falls
 * back to that fill. The FillSwatch tests grab the widget into an image and read single pixels.
 * The DesignThumbnail tests check the geometry through plain calls, then put a lambda in place of
 * the renderer. Results reach the thumbnail later, through the event loop, so those tests wait on
 * a condition before they look at the image.
 */
#include "Components/DesignThumbnail.h"

#include "Components/FillSwatch.h"

#include <QPainter>
#include <QSemaphore>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>

using namespace vantle;

namespace {

RGBAColor rgb(int r, int g, int b) {
    return RGBAColor::fromBytes(r, g, b);
}

// grab() paints the widget without showing it. The image is in device pixels, so the coordinates
// read by the tests match widget points at a scale factor of 1.
QImage swatch(const BackgroundFill& fill, QSize size) {
    FillSwatch view(fill);
    view.resize(size);
    return view.grab().toImage();
}

// Compares red, green and blue separately and ignores alpha. The limit is inclusive: with a
// tolerance of 8, a red of 247 still passes for 255.
bool near(QColor a, QColor b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

TEST(FillSwatch, LinearGradientRunsAlongItsAngleInTheUnitSquare) {
    // The line is centred on (0.5, 0.5) and has length 1 at these angles, with y growing
    // downwards. At 45 degrees half of it covers 0.5 × cos 45° = 0.353553 on each axis, so it runs
    // from about 0.146 to 0.854 and stops short of the corners.
    const std::tuple<double, QPointF, QPointF> table[] = {
        {0, {0, 0.5}, {1, 0.5}},
        {90, {0.5, 0}, {0.5, 1}},
        {180, {1, 0.5}, {0, 0.5}},
        {45, {0.5 - 0.353553, 0.5 - 0.353553}, {0.5 + 0.353553, 0.5 + 0.353553}},
    };
    for (const auto& [angle, start, end] : table) {
        const auto [s, e] = FillSwatch::linearEndpoints(angle);
        EXPECT_NEAR(s.x(), start.x(), 1e-5) << angle;
        EXPECT_NEAR(s.y(), start.y(), 1e-5) << angle;
        EXPECT_NEAR(e.x(), end.x(), 1e-5) << angle;
        EXPECT_NEAR(e.y(), end.y(), 1e-5) << angle;
    }
    const QImage horizontal = swatch(BackgroundFill::linear(rgb(255, 0, 0), rgb(0, 0, 255), 0), {100, 50});
    EXPECT_TRUE(near(horizontal.pixelColor(0, 25), QColor(255, 0, 0), 8));
    EXPECT_TRUE(near(horizontal.pixelColor(99, 25), QColor(0, 0, 255), 8));
    const QImage vertical = swatch(BackgroundFill::linear(rgb(255, 0, 0), rgb(0, 0, 255), 90), {100, 50});
    // Pixels are sampled at their centres, so the ends are slightly mixed. Over 50 pixels the
    // first centre lies 1% along, about 2.6 of 255, against 0.5% over the 100 pixel width above;
    // hence the wider tolerance.
    EXPECT_TRUE(near(vertical.pixelColor(50, 0), QColor(255, 0, 0), 12));
    EXPECT_TRUE(near(vertical.pixelColor(50, 49), QColor(0, 0, 255), 12));
}

TEST(FillSwatch, RadialGradientReachesItsOuterColourAt60Points) {
    const QImage image = swatch(BackgroundFill::radial(rgb(255, 255, 255), rgb(0, 128, 0)), {200, 200});
    EXPECT_TRUE(near(image.pixelColor(100, 100), QColor(255, 255, 255), 8));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(0, 128, 0));
    // This point lies about 65 from the centre, beyond the radius of 60, where the colour is flat
    // and can be compared exactly. The point at y = 140 below is only about 40 away and must still
    // be blending.
    EXPECT_EQ(image.pixelColor(100, 165), QColor(0, 128, 0));
    EXPECT_NE(image.pixelColor(100, 140), QColor(0, 128, 0));
}

TEST(FillSwatch, ASolidColourKeepsItsAlpha) {
    QWidget backdrop;
    backdrop.resize(20, 20);
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::black);
    backdrop.setPalette(palette);
    backdrop.setAutoFillBackground(true);
    // The swatch is a child of the backdrop, which owns it, and grabbing the parent paints the
    // swatch over the black.
    auto* view = new FillSwatch(BackgroundFill::solid(RGBAColor{1, 1, 1, 0.5}), &backdrop);
    view->resize(20, 20);
    const QColor mixed = backdrop.grab().toImage().pixelColor(10, 10);
    // Half transparent white over black gives 0.5 × 255, about 128. A swatch that dropped the
    // alpha would give 255.
    EXPECT_NEAR(mixed.red(), 128, 2);
}

TEST(DesignThumbnail, FitsTheWindowsProportionsWithoutDividingByZero) {
    // The smaller ratio wins: 320/640 = 0.5 against 320/400 = 0.8 gives 320 by 200, centred with
    // 60 above and below. In the next case 100/400 = 0.25 wins and leaves 80 on either side.
    EXPECT_EQ(DesignThumbnail::fittedRect(QRectF(0, 0, 320, 320), 640, 400), QRectF(0, 60, 320, 200));
    EXPECT_EQ(DesignThumbnail::fittedRect(QRectF(0, 0, 320, 100), 640, 400), QRectF(80, 0, 160, 100));
    // NaN needs its own case because a check such as height <= 0 is false for it and would let it
    // through to the division. These heights give back the whole area.
    for (double height : {0.0, -10.0, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(DesignThumbnail::fittedRect(QRectF(0, 0, 320, 320), 640, height), QRectF(0, 0, 320, 320));
    DMGProject flat;
    flat.window.height = 0;
    DesignThumbnail thumbnail(flat, 8);
    // With no usable proportion the thumbnail asks for a square.
    EXPECT_EQ(thumbnail.heightForWidth(200), 200);
}

TEST(DesignThumbnail, ASlowOlderRenderNeverReplacesANewerOne) {
    DMGProject first;
    first.name = "first";
    DMGProject second;
    second.name = "second";
    // Holds the first render back until the second has been shown. The semaphore and the flag are
    // captured by reference, so they are declared before the thumbnail and outlive it.
    QSemaphore releaseFirst;
    // Atomic because the renderer sets it away from the test's thread, which polls it meanwhile.
    std::atomic<bool> firstDone = false;
    DesignThumbnail thumbnail(first, 8);
    thumbnail.setRenderer([&](const DMGProject& project, double scale, bool) -> std::optional<QImage> {
        EXPECT_EQ(scale, 0.75);
        QImage image(4, 4, QImage::Format_ARGB32);
        if (project.name == "first") {
            releaseFirst.acquire();
            image.fill(Qt::red);
            firstDone = true;
        } else {
            image.fill(Qt::blue);
        }
        return image;
    });
    thumbnail.setProject(second);
    // The first render is still blocked here, so an image can only have come from the second.
    ASSERT_TRUE(QTest::qWaitFor([&] { return thumbnail.image().has_value(); }, 5000));
    EXPECT_EQ(thumbnail.image()->pixelColor(0, 0), QColor(Qt::blue));
    releaseFirst.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstDone.load(); }, 5000));
    // The flag is set before the lambda returns, so the red image may still be on its way. Running
    // the event loop a little longer gives it the chance to arrive and be turned down.
    QTest::qWait(50);
    EXPECT_EQ(thumbnail.image()->pixelColor(0, 0), QColor(Qt::blue));
}

TEST(DesignThumbnail, AFailedRenderShowsTheFill) {
    DMGProject project;
    project.window.width = 100;
    project.window.height = 100;
    project.background.fill = BackgroundFill::solid(rgb(10, 200, 30));
    DesignThumbnail thumbnail(project, 8);
    bool rendered = false;
    thumbnail.setRenderer([&](const DMGProject&, double, bool) -> std::optional<QImage> {
        rendered = true;
        return std::nullopt;
    });
    thumbnail.resize(100, 100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rendered; }, 5000));
    // The flag says that the renderer was called, not that its empty result has been handled, so
    // the loop runs on briefly.
    QTest::qWait(20);
    EXPECT_FALSE(thumbnail.image().has_value());
    // The fill is opaque and of one colour, so the pixel must match exactly.
    EXPECT_EQ(thumbnail.grab().toImage().pixelColor(50, 50), QColor(10, 200, 30));
}
