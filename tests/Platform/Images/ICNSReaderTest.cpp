#include "Platform/Images/ICNSReader.h"

#include "Platform/Images/ICNSWriter.h"
#include "Platform/Images/PNGWriter.h"
#include "SamplePictures.h"

#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

namespace vantle::platform::images {
namespace {

QByteArray bigEndian(quint32 value) {
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray entry(const QByteArray& type, const QByteArray& data) {
    return type + bigEndian(quint32(8 + data.size())) + data;
}

QByteArray container(const QByteArray& entries) {
    return "icns" + bigEndian(quint32(8 + entries.size())) + entries;
}

// The icon run-length code: runs of three or more equal bytes as one repeat, the rest as literals.
QByteArray pack(const QByteArray& plane) {
    QByteArray packed;
    QByteArray literal;
    const auto flush = [&] {
        for (qsizetype at = 0; at < literal.size(); at += 128) {
            const QByteArray chunk = literal.mid(at, 128);
            packed.append(char(chunk.size() - 1));
            packed.append(chunk);
        }
        literal.clear();
    };
    for (qsizetype at = 0; at < plane.size();) {
        qsizetype run = 1;
        while (at + run < plane.size() && run < 130 && plane[at + run] == plane[at])
            ++run;
        if (run >= 3) {
            flush();
            packed.append(char(0x80 + run - 3));
            packed.append(plane[at]);
        } else {
            literal.append(plane.mid(at, run));
        }
        at += run;
    }
    flush();
    return packed;
}

// Planes of a picture whose left half is red and right half blue, `pixels` square.
QByteArray plane(int pixels, int channel) {
    QByteArray bytes;
    for (int y = 0; y < pixels; ++y) {
        for (int x = 0; x < pixels; ++x) {
            const bool left = x < pixels / 2;
            bytes.append(char(channel == 0 ? (left ? 255 : 0) : channel == 2 ? (left ? 0 : 255) : 0));
        }
    }
    return bytes;
}

QByteArray pngEntryData(int pixels) {
    return PNGWriter::encode(samples::twoColourImage(pixels, pixels), 72).bytes;
}

struct ContainerCase {
    const char* name;
    QByteArray file;
    int entries;
    bool damaged;
};

void PrintTo(const ContainerCase& c, std::ostream* os) {
    *os << c.name;
}

class ICNSContainerTest : public ::testing::TestWithParam<ContainerCase> {};

TEST_P(ICNSContainerTest, ChecksEveryLength) {
    const ICNSReader::Contents contents = ICNSReader::read(GetParam().file);
    EXPECT_EQ(contents.entries.size(), GetParam().entries);
    EXPECT_EQ(!contents.error.isEmpty(), GetParam().damaged) << contents.error.toStdString();
    EXPECT_TRUE(ICNSReader::largestImage(GetParam().file).isNull());
}

const QByteArray kTwoEntries = entry("TOC ", "abcd") + entry("icnV", "1234");

INSTANTIATE_TEST_SUITE_P(
    Containers, ICNSContainerTest,
    ::testing::Values(
        ContainerCase{"empty", container({}), 0, false},
        ContainerCase{"entriesWithoutPictures", container(kTwoEntries), 2, false},
        ContainerCase{"notAnIconFile", QByteArray("PK\3\4 not an icon"), 0, true},
        ContainerCase{"shortHeader", QByteArray("icns\0\0", 6), 0, true},
        ContainerCase{"declaredLengthBelowTheHeader", QByteArray("icns\0\0\0\4", 8), 0, true},
        ContainerCase{"entryLengthBelowItsHeader", container(entry("TOC ", "abcd") + "ic07" + bigEndian(4)),
                      1, true},
        ContainerCase{"entryPastTheEnd",
                      container(entry("TOC ", "abcd") + "ic07" + bigEndian(0xFFFFFFF0) + "x"), 1, true},
        ContainerCase{"entryHeaderCutShort", container(entry("TOC ", "abcd") + "ic0"), 1, true},
        // A file longer than it says: what lies past the declared end is not read.
        ContainerCase{"trailingBytes", container(kTwoEntries) + "ignored", 2, false},
        // A file shorter than it says: the entries that are there are read.
        ContainerCase{"declaredLengthPastTheEnd", "icns" + bigEndian(4096) + kTwoEntries, 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct PictureCase {
    const char* name;
    std::function<QByteArray()> file;
    int width; // of the largest picture; 0 for none
    int alpha; // of its top-left pixel
};

void PrintTo(const PictureCase& c, std::ostream* os) {
    *os << c.name;
}

class ICNSLargestImageTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(ICNSLargestImageTest, DecodesTheLargestEntryItCan) {
    const QImage image = ICNSReader::largestImage(GetParam().file());
    ASSERT_EQ(image.width(), GetParam().width);
    if (image.isNull())
        return;
    EXPECT_EQ(image.height(), image.width());
    const QColor left = image.pixelColor(0, 0);
    const QColor right = image.pixelColor(image.width() - 1, image.height() - 1);
    EXPECT_EQ(left.alpha(), GetParam().alpha);
    EXPECT_EQ(left.red(), 255);
    EXPECT_EQ(left.blue(), 0);
    EXPECT_EQ(right.blue(), 255);
    EXPECT_EQ(right.red(), 0);
}

QByteArray rgbEntry(int pixels, bool compressed) {
    QByteArray data;
    for (int channel = 0; channel < 3; ++channel)
        data += compressed ? pack(plane(pixels, channel)) : plane(pixels, channel);
    return data;
}

QByteArray argbEntry(int pixels, int alpha) {
    return "ARGB" + pack(QByteArray(pixels * pixels, char(alpha))) + pack(plane(pixels, 0)) +
           pack(plane(pixels, 1)) + pack(plane(pixels, 2));
}

QByteArray mask(int pixels) {
    return QByteArray(pixels * pixels, char(200));
}

QByteArray jpeg2000EntryData(int pixels) {
    return samples::jpeg2000(samples::twoColourImage(pixels, pixels, 180));
}

const QByteArray kJPEG2000Signature("\0\0\0\x0cjP  \r\n\x87\n", 12);

INSTANTIATE_TEST_SUITE_P(
    Entries, ICNSLargestImageTest,
    ::testing::Values(
        PictureCase{
            "pngEntries",
            [] { return container(entry("icp4", pngEntryData(16)) + entry("ic08", pngEntryData(256))); }, 256,
            255},
        PictureCase{"it32WithMask",
                    [] {
                        return container(entry("it32", QByteArray(4, '\0') + rgbEntry(128, true)) +
                                         entry("t8mk", QByteArray(128 * 128, char(200))) +
                                         entry("icp4", pngEntryData(16)));
                    },
                    128, 200},
        PictureCase{"il32UncompressedWithoutMask",
                    [] { return container(entry("il32", rgbEntry(32, false))); }, 32, 255},
        PictureCase{"argb", [] { return container(entry("ic05", argbEntry(32, 90))); }, 32, 90},
        PictureCase{"jpeg2000IsTheLargestAmongEveryKind",
                    [] {
                        return container(entry("is32", rgbEntry(16, true)) + entry("s8mk", mask(16)) +
                                         entry("il32", rgbEntry(32, true)) + entry("l8mk", mask(32)) +
                                         entry("ih32", rgbEntry(48, true)) + entry("h8mk", mask(48)) +
                                         entry("it32", QByteArray(4, '\0') + rgbEntry(128, true)) +
                                         entry("t8mk", mask(128)) + entry("ic07", pngEntryData(128)) +
                                         entry("ic08", jpeg2000EntryData(256)));
                    },
                    256, 180},
        PictureCase{"codestreamJPEG2000",
                    [] {
                        return container(entry("ic09", samples::jpeg2000(samples::twoColourImage(512, 512), 3,
                                                                         samples::JPEG2000Form::Codestream)) +
                                         entry("ic07", pngEntryData(128)));
                    },
                    512, 255},
        PictureCase{"damagedJPEG2000FallsBackToTheNextLargest",
                    [] {
                        const QByteArray jpeg2000 = jpeg2000EntryData(256);
                        return container(entry("it32", QByteArray(4, '\0') + rgbEntry(128, true)) +
                                         entry("t8mk", mask(128)) + entry("ic07", pngEntryData(128)) +
                                         entry("ic08", jpeg2000.left(jpeg2000.size() / 2)));
                    },
                    128, 200},
        PictureCase{"jpeg2000SignatureWithoutCodestreamIsSkipped",
                    [] {
                        return container(entry("ic10", kJPEG2000Signature + QByteArray(200, 'x')) +
                                         entry("ic07", pngEntryData(128)));
                    },
                    128, 255},
        PictureCase{"runLengthDataCutShortIsSkipped",
                    [] {
                        return container(entry("it32", QByteArray(4, '\0') + rgbEntry(128, true).left(500)) +
                                         entry("icp5", pngEntryData(32)));
                    },
                    32, 255},
        PictureCase{"trailingBytesAfterThePlanesAreIgnored",
                    [] { return container(entry("is32", rgbEntry(16, true) + QByteArray(64, '\xff'))); }, 16,
                    255},
        PictureCase{"runOverflowingThePlanesIsSkipped",
                    [] {
                        const QByteArray overflowing = pack(plane(48, 0)) + pack(plane(48, 1)) +
                                                       QByteArray(2 * 20, '\xff'); // 20 runs of 130 > 48 × 48
                        return container(entry("ih32", overflowing) + entry("icp4", pngEntryData(16)));
                    },
                    16, 255},
        PictureCase{"damagedPNGIsSkipped",
                    [] {
                        return container(entry("ic09", pngEntryData(512).left(300)) +
                                         entry("icp4", pngEntryData(16)));
                    },
                    16, 255}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vantle::platform::images
