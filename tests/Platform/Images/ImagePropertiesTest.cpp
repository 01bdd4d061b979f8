#include "Platform/Images/ImageProperties.h"

#include "Platform/Images/PNGWriter.h"
#include "Platform/Images/TIFFWriter.h"
#include "SamplePictures.h"

#include <functional>
#include <gtest/gtest.h>

namespace vantle::platform::images {
namespace {

using namespace samples;

struct PropertiesCase {
    const char* name;
    std::function<QByteArray()> bytes;
    QSize pixels;
    std::optional<double> dpi;
    QSizeF points;
};

void PrintTo(const PropertiesCase& c, std::ostream* os) {
    *os << c.name;
}

class ImagePropertiesTest : public ::testing::TestWithParam<PropertiesCase> {};

TEST_P(ImagePropertiesTest, ReadsTheResolutionTheFileRecords) {
    const QByteArray bytes = GetParam().bytes();
    if (bytes.isEmpty() && QByteArrayView(GetParam().name).startsWith("heic"))
        GTEST_SKIP() << "no HEVC encoder to make a sample";
    const std::optional<ImageProperties> properties = ImageProperties::read(bytes);
    ASSERT_TRUE(properties);
    EXPECT_EQ(properties->pixelSize, GetParam().pixels);
    ASSERT_EQ(properties->dpiWidth.has_value(), GetParam().dpi.has_value());
    if (GetParam().dpi) {
        EXPECT_NEAR(*properties->dpiWidth, *GetParam().dpi, 0.05);
    }
    const std::optional<QSizeF> points = pointSize(bytes);
    ASSERT_TRUE(points);
    EXPECT_NEAR(points->width(), GetParam().points.width(), 0.01);
    EXPECT_NEAR(points->height(), GetParam().points.height(), 0.01);
}

const QImage kPicture = twoColourImage(400, 200);

INSTANTIATE_TEST_SUITE_P(
    Formats, ImagePropertiesTest,
    ::testing::Values(
        // A PNG without pHYs has no resolution: one point per pixel (Qt would claim 96 dpi).
        PropertiesCase{
            "pngWithoutResolution", [] { return png(kPicture); }, {400, 200}, std::nullopt, {400, 200}},
        PropertiesCase{
            "pngAt144", [] { return PNGWriter::encode(kPicture, 144).bytes; }, {400, 200}, 144, {200, 100}},
        PropertiesCase{
            "pngAt36KeepsAPointPerPixel", [] { return png(kPicture, 36); }, {400, 200}, 36, {400, 200}},
        PropertiesCase{
            "jpegWithoutDensityUnit", [] { return jpeg(kPicture); }, {400, 200}, std::nullopt, {400, 200}},
        PropertiesCase{"jpegJFIF144",
                       [] { return jpegWithDensity(kPicture, 144, std::nullopt); },
                       {400, 200},
                       144,
                       {200, 100}},
        PropertiesCase{"jpegJFIFBeforeExif",
                       [] { return jpegWithDensity(kPicture, 144, 300.0); },
                       {400, 200},
                       144,
                       {200, 100}},
        PropertiesCase{"jpegExifInches",
                       [] { return jpegWithDensity(kPicture, std::nullopt, 288.0); },
                       {400, 200},
                       288,
                       {100, 50}},
        PropertiesCase{"jpegExifCentimetresLittleEndian",
                       [] { return jpegWithDensity(kPicture, std::nullopt, 144 / 2.54, 3, true); },
                       {400, 200},
                       144,
                       {200, 100}},
        PropertiesCase{"jpegExifWithoutUnit",
                       [] { return jpegWithDensity(kPicture, std::nullopt, 300.0, 1); },
                       {400, 200},
                       std::nullopt,
                       {400, 200}},
        PropertiesCase{
            "tiffFirstPageDecides",
            [] {
                return TIFFWriter::encode({{kPicture, 144}, {twoColourImage(800, 400), 288}}).bytes;
            },
            {400, 200},
            144,
            {200, 100}},
        PropertiesCase{"gifHasNoResolution", [] { return gif(40, 30); }, {40, 30}, std::nullopt, {40, 30}},
        PropertiesCase{"heicWithExif",
                       [] { return heic(twoColourImage(64, 32), exifBlock(144, 2, false)); },
                       {64, 32},
                       144,
                       {32, 16}},
        PropertiesCase{"heicWithoutExif",
                       [] { return heic(twoColourImage(64, 32)); },
                       {64, 32},
                       std::nullopt,
                       {64, 32}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ImagePropertiesReadTest, GivesNothingForBytesThatAreNotAPicture) {
    EXPECT_FALSE(ImageProperties::read(QByteArray("not a picture")));
    EXPECT_FALSE(ImageProperties::read(QByteArray("\x89PNG\r\n\x1a\n", 8)));
    EXPECT_FALSE(pointSize(QByteArray()));
}

TEST(ImagePropertiesReadTest, SurvivesResolutionDataThatPointsOutsideTheFile) {
    // An Exif directory whose rational values lie past the end of the block.
    QByteArray exif = exifBlock(144, 2, false);
    exif.chop(16);
    const QByteArray bytes = heic(twoColourImage(16, 16), exif);
    if (bytes.isEmpty())
        GTEST_SKIP() << "no HEVC encoder to make a sample";
    const std::optional<ImageProperties> properties = ImageProperties::read(bytes);
    ASSERT_TRUE(properties);
    EXPECT_FALSE(properties->dpiWidth);
}

} // namespace
} // namespace vantle::platform::images
