#include "Platform/Images/ImageDecoder.h"

#include "Platform/Images/ImageLimits.h"
#include "Platform/Images/TIFFWriter.h"
#include "SamplePictures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

namespace vantle::platform::images {
namespace {

using namespace samples;

struct DecodeCase {
    const char* name;
    std::function<QByteArray()> bytes;
    QSize size;               // expected on success
    const char* errorExcerpt; // expected in the message on failure; null for success
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.name;
}

class ImageDecoderTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(ImageDecoderTest, DecodesSupportedPicturesAndRefusesBadOnes) {
    const QByteArray bytes = GetParam().bytes();
    if (bytes.isEmpty() && QByteArrayView(GetParam().name).startsWith("heic"))
        GTEST_SKIP() << "no HEVC encoder to make a sample";
    const DecodedImage decoded = ImageDecoder::decode(bytes);
    if (!GetParam().errorExcerpt) {
        ASSERT_TRUE(decoded.succeeded()) << decoded.error.toStdString();
        EXPECT_EQ(decoded.image.size(), GetParam().size);
        // Red on the left, blue on the right (lossy formats only roughly).
        if (!QByteArrayView(GetParam().name).startsWith("gif")) {
            const QColor left = decoded.image.pixelColor(0, 0);
            const QColor right =
                decoded.image.pixelColor(decoded.image.width() - 1, decoded.image.height() - 1);
            EXPECT_GT(left.red(), 200);
            EXPECT_LT(left.blue(), 60);
            EXPECT_GT(right.blue(), 200);
            EXPECT_LT(right.red(), 60);
        }
    } else {
        EXPECT_FALSE(decoded.succeeded());
        EXPECT_TRUE(decoded.image.isNull());
        EXPECT_TRUE(decoded.error.contains(QString::fromUtf8(GetParam().errorExcerpt)))
            << decoded.error.toStdString();
    }
}

QByteArray twoPageTIFF() {
    return TIFFWriter::encode({{twoColourImage(30, 20), 72}, {twoColourImage(60, 40), 144}}).bytes;
}

// A one-page TIFF whose directory names itself as the next one.
QByteArray tiffWithDirectoryLoop() {
    QByteArray bytes = TIFFWriter::encode({{twoColourImage(30, 20), 72}}).bytes;
    if (!bytes.startsWith("II"))
        return {};
    const quint32 directory = qFromLittleEndian<quint32>(bytes.constData() + 4);
    const quint16 count = qFromLittleEndian<quint16>(bytes.constData() + directory);
    qToLittleEndian(directory, bytes.data() + directory + 2 + 12 * count);
    return bytes;
}

QByteArray cut(const QByteArray& bytes, double fraction) {
    return bytes.left(qsizetype(bytes.size() * fraction));
}

const char* const kTooLarge = "too large";
const char* const kDamaged = "damaged or incomplete";
const char* const kNotAPicture = "not a picture";

INSTANTIATE_TEST_SUITE_P(
    Pictures, ImageDecoderTest,
    ::testing::Values(
        DecodeCase{"png", [] { return png(twoColourImage(30, 20)); }, {30, 20}, nullptr},
        DecodeCase{"translucentPNG", [] { return png(twoColourImage(30, 20, 128)); }, {30, 20}, nullptr},
        DecodeCase{"jpeg", [] { return jpeg(twoColourImage(32, 16)); }, {32, 16}, nullptr},
        DecodeCase{"tiffTakesTheWidestPage", twoPageTIFF, {60, 40}, nullptr},
        DecodeCase{"gif", [] { return gif(7, 5); }, {7, 5}, nullptr},
        DecodeCase{"heic", [] { return heic(twoColourImage(64, 32)); }, {64, 32}, nullptr},
        DecodeCase{"pngClaimingTooManyPixels",
                   [] { return pngClaimingSize(png(twoColourImage(4, 4)), 12000, 12000); },
                   {},
                   kTooLarge},
        DecodeCase{"pngClaimingTooWide",
                   [] { return pngClaimingSize(png(twoColourImage(4, 4)), 40000, 10); },
                   {},
                   kTooLarge},
        // A small frame on a logical screen beyond the cap: Qt would draw it on a screen-sized canvas.
        DecodeCase{"gifScreenTooLarge",
                   [] {
                       QByteArray bytes = gif(20, 10);
                       bytes.replace(6, 4, QByteArray::fromHex("30753075")); // 30000 × 30000
                       return bytes;
                   },
                   {},
                   kTooLarge},
        DecodeCase{"jpegClaimingTooManyPixels",
                   [] { return jpegClaimingSize(jpeg(twoColourImage(16, 16)), 60000, 60000); },
                   {},
                   kTooLarge},
        DecodeCase{"truncatedPNG", [] { return cut(png(twoColourImage(200, 100)), 0.6); }, {}, kDamaged},
        DecodeCase{"truncatedJPEG", [] { return cut(jpeg(twoColourImage(200, 100)), 0.6); }, {}, kDamaged},
        DecodeCase{"truncatedTIFF", [] { return cut(twoPageTIFF(), 0.3); }, {}, kDamaged},
        // Cut inside the second page: libtiff alone would hand out the intact first page.
        DecodeCase{"tiffCutInItsLastPage", [] { return cut(twoPageTIFF(), 0.9); }, {}, kDamaged},
        DecodeCase{"tiffDirectoryLoop", tiffWithDirectoryLoop, {}, kDamaged},
        DecodeCase{"truncatedGIF", [] { return cut(gif(40, 40), 0.6); }, {}, kDamaged},
        DecodeCase{"gifWithoutItsTrailer", [] { return gif(40, 40).chopped(1); }, {}, kDamaged},
        DecodeCase{"gifWithBytesAfterItsTrailer",
                   []() -> QByteArray { return gif(7, 5) + "appended"; },
                   {7, 5},
                   nullptr},
        DecodeCase{"heicTruncated", [] { return cut(heic(twoColourImage(64, 32)), 0.5); }, {}, kDamaged},
        DecodeCase{"signatureOnly", [] { return QByteArray("\x89PNG\r\n\x1a\n", 8); }, {}, kDamaged},
        DecodeCase{"bmpIsNotAccepted", [] { return bmp(twoColourImage(8, 8)); }, {}, kNotAPicture},
        DecodeCase{"text", [] { return QByteArray("just some text, not a picture"); }, {}, kNotAPicture},
        DecodeCase{"empty", [] { return QByteArray(); }, {}, kNotAPicture}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ImageLimitsTest, CapsPixelsAndSides) {
    EXPECT_TRUE(ImageLimits::allows(10000, 10000));
    EXPECT_TRUE(ImageLimits::allows(ImageLimits::kMaxSide, 3000));
    EXPECT_FALSE(ImageLimits::allows(ImageLimits::kMaxSide + 1, 1));
    EXPECT_FALSE(ImageLimits::allows(10001, 10000));
    EXPECT_FALSE(ImageLimits::allows(0, 10));
}

} // namespace
} // namespace vantle::platform::images

namespace vantle::platform::images {
namespace {

struct CutCase {
    const char* name;
    std::function<QByteArray()> bytes;
};

void PrintTo(const CutCase& c, std::ostream* os) {
    *os << c.name;
}

class CutPictureTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutPictureTest, IsRefusedWhereverItWasCut) {
    const QByteArray whole = GetParam().bytes();
    if (whole.isEmpty())
        GTEST_SKIP() << "no sample of this format can be made here";
    ASSERT_TRUE(ImageDecoder::decode(whole).succeeded());
    for (qsizetype length = 1; length < whole.size(); length += std::max<qsizetype>(1, whole.size() / 400)) {
        const DecodedImage decoded = ImageDecoder::decode(whole.left(length));
        EXPECT_FALSE(decoded.succeeded()) << "cut after " << length << " of " << whole.size() << " bytes";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, CutPictureTest,
    ::testing::Values(CutCase{"png", [] { return samples::png(samples::twoColourImage(40, 30, 200), 144); }},
                      CutCase{"jpeg", [] { return samples::jpeg(samples::twoColourImage(40, 30)); }},
                      CutCase{"tiff",
                              [] {
                                  return TIFFWriter::encode({{samples::twoColourImage(30, 20), 72},
                                                             {samples::twoColourImage(60, 40), 144}})
                                      .bytes;
                              }},
                      CutCase{"gif", [] { return samples::gif(20, 10); }},
                      CutCase{"heic", [] { return samples::heic(samples::twoColourImage(64, 32)); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vantle::platform::images
