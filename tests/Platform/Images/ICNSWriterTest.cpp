#include "Platform/Images/ICNSWriter.h"

#include "Platform/Images/ICNSReader.h"
#include "Platform/Images/ImageProperties.h"
#include "SamplePictures.h"

#include <QImageReader>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace vantle::platform::images {
namespace {

// The volume icon: 16, 32, 128, 256 and 512 pixels at 72 dpi and 1024 pixels at 144 dpi.
QList<ICNSWriter::Image> volumeIconImages() {
    QList<ICNSWriter::Image> images;
    for (int pixels : {16, 32, 128, 256, 512})
        images.append({samples::twoColourImage(pixels, pixels, 220), 72});
    images.append({samples::twoColourImage(1024, 1024, 220), 144});
    return images;
}

TEST(ICNSWriterTest, WritesTheSixVolumeIconEntriesThatQtsICNSReaderReads) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral(".VolumeIcon.icns"));
    ASSERT_EQ(ICNSWriter::writeFile(path, volumeIconImages()), QString());

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes.left(4), QByteArray("icns"));
    EXPECT_EQ(qFromBigEndian<quint32>(bytes.constData() + 4), quint32(bytes.size()));

    const ICNSReader::Contents contents = ICNSReader::read(bytes);
    EXPECT_TRUE(contents.error.isEmpty());
    QList<QByteArray> types;
    for (const ICNSReader::Entry& entry : contents.entries) {
        types.append(entry.type);
        const std::optional<ImageProperties> properties = ImageProperties::read(entry.data);
        ASSERT_TRUE(properties) << entry.type.toStdString();
        EXPECT_EQ(properties->dpiWidth, entry.type == "ic10" ? 144.0 : 72.0) << entry.type.toStdString();
    }
    EXPECT_EQ(types, QList<QByteArray>({"icp4", "icp5", "ic07", "ic08", "ic09", "ic10"}));
    EXPECT_EQ(ICNSReader::largestImage(bytes).size(), QSize(1024, 1024));

    // Qt's own icns plugin, an independent reader.
    QImageReader reader(path, "icns");
    ASSERT_TRUE(reader.canRead()) << reader.errorString().toStdString();
    ASSERT_EQ(reader.imageCount(), 6);
    QList<int> widths;
    for (int index = 0; index < 6; ++index) {
        ASSERT_TRUE(reader.jumpToImage(index));
        QImage image;
        ASSERT_TRUE(reader.read(&image)) << reader.errorString().toStdString();
        EXPECT_EQ(image.width(), image.height());
        EXPECT_EQ(image.pixelColor(0, 0).red(), 255);
        widths.append(image.width());
    }
    std::sort(widths.begin(), widths.end());
    EXPECT_EQ(widths, QList<int>({16, 32, 128, 256, 512, 1024}));
}

struct EntryTypeCase {
    int pixels;
    int dpi;
    const char* type; // empty when there is none
};

void PrintTo(const EntryTypeCase& c, std::ostream* os) {
    *os << c.pixels << " px at " << c.dpi << " dpi";
}

class ICNSEntryTypeTest : public ::testing::TestWithParam<EntryTypeCase> {};

TEST_P(ICNSEntryTypeTest, NamesThePNGEntryOfEachSize) {
    EXPECT_EQ(ICNSWriter::entryType(GetParam().pixels, GetParam().dpi), QByteArray(GetParam().type));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ICNSEntryTypeTest,
                         ::testing::Values(EntryTypeCase{16, 72, "icp4"}, EntryTypeCase{32, 72, "icp5"},
                                           EntryTypeCase{64, 72, "icp6"}, EntryTypeCase{128, 72, "ic07"},
                                           EntryTypeCase{256, 72, "ic08"}, EntryTypeCase{512, 72, "ic09"},
                                           EntryTypeCase{32, 144, "ic11"}, EntryTypeCase{64, 144, "ic12"},
                                           EntryTypeCase{256, 144, "ic13"}, EntryTypeCase{512, 144, "ic14"},
                                           EntryTypeCase{1024, 144, "ic10"}, EntryTypeCase{1024, 72, ""},
                                           EntryTypeCase{48, 72, ""}, EntryTypeCase{128, 144, ""}));

TEST(ICNSWriterEncodeTest, RefusesPicturesWithoutAnEntryOfTheirOwn) {
    const QImage square = samples::twoColourImage(32, 32);
    EXPECT_FALSE(ICNSWriter::encode({{samples::twoColourImage(32, 16), 72}}).succeeded());
    EXPECT_FALSE(ICNSWriter::encode({{samples::twoColourImage(100, 100), 72}}).succeeded());
    EXPECT_FALSE(ICNSWriter::encode({{square, 72}, {square, 72}}).succeeded());
    EXPECT_FALSE(ICNSWriter::encode({{QImage(), 72}}).succeeded());
    // Nothing to hold is still a valid, empty icon file.
    EXPECT_EQ(ICNSWriter::encode({}).bytes, QByteArray("icns\0\0\0\x08", 8));
}

} // namespace
} // namespace vantle::platform::images
