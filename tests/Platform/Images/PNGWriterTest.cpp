#include "Platform/Images/PNGWriter.h"

#include "SamplePictures.h"

#include <QColorSpace>
#include <cmath>
#include <gtest/gtest.h>

namespace vantle::platform::images {
namespace {

struct ResolutionCase {
    double dpi;
    int dotsPerMetre; // what pHYs records
};

void PrintTo(const ResolutionCase& c, std::ostream* os) {
    *os << c.dpi << " dpi";
}

class PNGWriterTest : public ::testing::TestWithParam<ResolutionCase> {};

TEST_P(PNGWriterTest, RecordsTheResolutionInPHYs) {
    const QImage picture = samples::twoColourImage(20, 10, 200);
    const EncodedData png = PNGWriter::encode(picture, GetParam().dpi);
    ASSERT_TRUE(png.succeeded()) << png.error.toStdString();
    // Read back through Qt's (libpng's) reader.
    const QImage read = QImage::fromData(png.bytes, "png");
    EXPECT_EQ(read.dotsPerMeterX(), GetParam().dotsPerMetre);
    EXPECT_EQ(read.dotsPerMeterY(), GetParam().dotsPerMetre);
    EXPECT_EQ(read.colorSpace(), QColorSpace(QColorSpace::SRgb));
    QImage pixels = read.convertToFormat(QImage::Format_ARGB32);
    pixels.setColorSpace({});
    EXPECT_EQ(pixels, picture);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, PNGWriterTest,
                         ::testing::Values(ResolutionCase{72, 2835}, ResolutionCase{144, 5669},
                                           ResolutionCase{54, 2126}));

TEST(PNGWriterEncodeTest, RefusesAMissingPictureOrAResolutionThatCannotBeRecorded) {
    const QImage picture = samples::twoColourImage(4, 4);
    EXPECT_FALSE(PNGWriter::encode(QImage(), 72).succeeded());
    EXPECT_FALSE(PNGWriter::encode(picture, 0).succeeded());
    EXPECT_FALSE(PNGWriter::encode(picture, -72).succeeded());
    EXPECT_FALSE(PNGWriter::encode(picture, std::nan("")).succeeded());
    EXPECT_FALSE(PNGWriter::encode(picture, 1e12).succeeded());
}

} // namespace
} // namespace vantle::platform::images
