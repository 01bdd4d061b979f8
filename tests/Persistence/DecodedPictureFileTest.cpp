#include "Persistence/DecodedPictureFile.h"

#include "Platform/Images/ImageLimits.h"
#include "SamplePictures.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace vantle {
namespace {

namespace samples = platform::images::samples;

TEST(DecodedPictureFile, ReadsPicturesByTheirBytesAndRefusesEverythingElseBeforeDecoding) {
    QTemporaryDir folder;
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const QByteArray picture = samples::png(samples::twoColourImage(4, 4));
    const std::optional<DecodedPictureFile> read =
        DecodedPictureFile::read(write(QStringLiteral("misnamed.txt"), picture));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->bytes, picture);
    EXPECT_EQ(read->image.size(), QSize(4, 4));

    // A link leads to the file it names.
    const QString link = folder.filePath(QStringLiteral("link.png"));
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("misnamed.txt")), link));
    EXPECT_EQ(DecodedPictureFile::readBytes(link), picture);

    EXPECT_FALSE(DecodedPictureFile::read(write(QStringLiteral("notes.png"), "hello")));
    EXPECT_FALSE(DecodedPictureFile::read(folder.filePath(QStringLiteral("missing.png"))));
    EXPECT_FALSE(DecodedPictureFile::read(folder.path())) << "a folder";

    // A FIFO is refused unopened: opening it would wait for a writer for ever.
    const QString fifo = folder.filePath(QStringLiteral("fifo.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(DecodedPictureFile::read(fifo));

    // A sparse file above the cap is refused by its size, without reading it.
    QFile huge(folder.filePath(QStringLiteral("huge.png")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    huge.write(picture);
    ASSERT_TRUE(huge.resize(platform::images::ImageLimits::kMaxFileBytes + 1));
    huge.close();
    EXPECT_FALSE(DecodedPictureFile::read(huge.fileName()));
}

} // namespace
} // namespace vantle
