#include "Platform/Binary/ByteOrder.h"
#include "Platform/Images/ICNSReader.h"
#include "Platform/Images/ICNSWriter.h"
#include "Platform/Images/ImageDecoder.h"
#include "Platform/Images/ImageLimits.h"
#include "Platform/Images/ImageProperties.h"
#include "Platform/Images/TIFFWriter.h"
#include "SamplePictures.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace vantle::platform::images {
namespace {

using namespace samples;

struct SampleCase {
    const char* name;
    std::function<QByteArray()> bytes;
};

void PrintTo(const SampleCase& c, std::ostream* os) {
    *os << c.name;
}

// Damage of the kinds files suffer: flipped bytes, a length field set to its largest value,
// a cut at any point.
QByteArray damage(QByteArray bytes, std::mt19937& random) {
    std::uniform_int_distribution<qsizetype> position(0, bytes.size() - 1);
    switch (random() % 3) {
    case 0:
        for (unsigned flips = 1 + random() % 8; flips > 0; --flips)
            bytes[position(random)] = char(random());
        break;
    case 1: {
        const qsizetype at = position(random);
        for (qsizetype i = at; i < std::min(at + 4, bytes.size()); ++i)
            bytes[i] = '\xff';
        break;
    }
    default:
        bytes.truncate(position(random));
        break;
    }
    return bytes;
}

class MalformedInputTest : public ::testing::TestWithParam<SampleCase> {};

TEST_P(MalformedInputTest, DamagedPicturesAreDecodedOrRefusedWithoutCrashing) {
    const QByteArray original = GetParam().bytes();
    if (original.isEmpty())
        GTEST_SKIP() << "no sample of this format can be made here";
    std::mt19937 random(20261216);
    for (int round = 0; round < 300; ++round) {
        const QByteArray damaged = damage(original, random);
        const DecodedImage decoded = ImageDecoder::decode(damaged);
        if (decoded.succeeded())
            EXPECT_TRUE(ImageLimits::allows(decoded.image.width(), decoded.image.height()));
        else
            EXPECT_TRUE(decoded.image.isNull() && !decoded.error.isEmpty());
        if (const std::optional<ImageProperties> properties = ImageProperties::read(damaged)) {
            const QSizeF points = properties->pointSize();
            EXPECT_TRUE(points.width() > 0 && points.height() > 0);
        }
        const QImage icon = ICNSReader::largestImage(damaged);
        EXPECT_TRUE(icon.isNull() || icon.width() <= 1024);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, MalformedInputTest,
    ::testing::Values(
        SampleCase{"png", [] { return png(twoColourImage(40, 30, 200), 144); }},
        SampleCase{"jpeg", [] { return jpegWithDensity(twoColourImage(40, 30), std::nullopt, 144.0); }},
        SampleCase{"tiff",
                   [] {
                       return TIFFWriter::encode(
                                  {{twoColourImage(20, 10), 72}, {twoColourImage(40, 20), 144}})
                           .bytes;
                   }},
        SampleCase{"gif", [] { return gif(20, 10); }},
        SampleCase{"heic", [] { return heic(twoColourImage(64, 32), exifBlock(144, 2, true)); }},
        SampleCase{
            "icns",
            [] {
                return ICNSWriter::encode({{twoColourImage(16, 16), 72}, {twoColourImage(32, 32), 72}}).bytes;
            }},
        SampleCase{"icnsWithJPEG2000",
                   [] {
                       const QByteArray data = jpeg2000(twoColourImage(64, 64, 200));
                       QByteArray file("icns");
                       binary::appendBE32(file, quint32(16 + data.size()));
                       file.append("ic08");
                       binary::appendBE32(file, quint32(8 + data.size()));
                       file.append(data);
                       return file;
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vantle::platform::images
