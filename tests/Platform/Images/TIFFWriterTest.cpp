#include "Platform/Images/TIFFWriter.h"

#include "Platform/Images/ImageDecoder.h"
#include "SamplePictures.h"
#include "Support/TiffInfo.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vantle::platform::images {
namespace {

using namespace samples;

struct TIFFCase {
    const char* name;
    int alpha;
    const char* samplesPerPixel;
};

void PrintTo(const TIFFCase& c, std::ostream* os) {
    *os << c.name;
}

class TIFFWriterTest : public ::testing::TestWithParam<TIFFCase> {};

// The window background as Finder takes it: the design at 1 pixel per point (72 dpi), then at 2
// (144 dpi), 12 points taller than a 640 × 400 window.
TEST_P(TIFFWriterTest, TiffinfoReadsTwoLZWDirectoriesAt72And144) {
    if (!test::tiffinfoInstalled())
        GTEST_SKIP() << "tiffinfo (libtiff-tools) is not installed";
    const QImage small = twoColourImage(640, 412, GetParam().alpha);
    const QImage large = twoColourImage(1280, 824, GetParam().alpha);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("background.tiff"));
    ASSERT_EQ(TIFFWriter::writeFile(path, {{small, 72}, {large, 144}}), QString());

    const QStringList directories = test::tiffinfoDirectories(path);
    ASSERT_EQ(directories.size(), 2);

    const struct { int width, height, dpi; } expected[] = {{640, 412, 72}, {1280, 824, 144}};
    for (int index = 0; index < 2; ++index) {
        const QString& directory = directories[index];
        SCOPED_TRACE(directory.toStdString());
        EXPECT_TRUE(directory.contains(QStringLiteral("Image Width: %1 Image Length: %2")
                                           .arg(expected[index].width)
                                           .arg(expected[index].height)));
        EXPECT_TRUE(
            directory.contains(QStringLiteral("Resolution: %1, %1 pixels/inch").arg(expected[index].dpi)));
        EXPECT_TRUE(directory.contains(QStringLiteral("Compression Scheme: LZW")));
        EXPECT_TRUE(directory.contains(QStringLiteral("ICC Profile: <present>")));
        EXPECT_TRUE(directory.contains(QStringLiteral("Samples/Pixel: ") +
                                       QString::fromLatin1(GetParam().samplesPerPixel)));
        const QRegularExpressionMatch rows =
            QRegularExpression(QStringLiteral("Rows/Strip: (\\d+)")).match(directory);
        ASSERT_TRUE(rows.hasMatch());
        EXPECT_GT(rows.captured(1).toInt(), 0);
        EXPECT_LT(rows.captured(1).toInt(), expected[index].height); // many strips, not one
    }

    // Both pages hold the picture unchanged (LZW is lossless), read back by Qt's TIFF reader.
    QImageReader reader(path, "tiff");
    ASSERT_EQ(reader.imageCount(), 2);
    for (const QImage& original : {small, large}) {
        QImage page;
        ASSERT_TRUE(reader.read(&page)) << reader.errorString().toStdString();
        EXPECT_EQ(page.colorSpace(), QColorSpace(QColorSpace::SRgb));
        page.setColorSpace({});
        EXPECT_EQ(page.convertToFormat(QImage::Format_ARGB32), original);
        reader.jumpToNextImage();
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, TIFFWriterTest,
                         ::testing::Values(TIFFCase{"opaque", 255, "3"}, TIFFCase{"translucent", 100, "4"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TIFFWriterEncodeTest, RefusesNothingToWriteAndBadResolutions) {
    EXPECT_FALSE(TIFFWriter::encode({}).succeeded());
    EXPECT_FALSE(TIFFWriter::encode({{QImage(), 72}}).succeeded());
    EXPECT_FALSE(TIFFWriter::encode({{twoColourImage(4, 4), 0}}).succeeded());
}

} // namespace
} // namespace vantle::platform::images
