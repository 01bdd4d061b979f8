#include "Models/ImageFile.h"

#include "Platform/ChooserNameFilter.h"

#include <QMimeDatabase>
#include <gtest/gtest.h>

namespace vantle {
namespace {

struct ExtensionCase {
    const char* name;
    QByteArray bytes;
    const char* extension;
};

void PrintTo(const ExtensionCase& c, std::ostream* os) {
    *os << c.name;
}

class ImageFileExtensionTest : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(ImageFileExtensionTest, ChoosesTheExtensionFromTheFirstBytes) {
    EXPECT_EQ(ImageFile::fileExtension(GetParam().bytes), QString::fromLatin1(GetParam().extension));
}

INSTANTIATE_TEST_SUITE_P(Signatures, ImageFileExtensionTest,
                         ::testing::Values(ExtensionCase{"png", QByteArray("\x89PNG\r\n", 6), "png"},
                                           ExtensionCase{"jpeg", QByteArray("\xff\xd8\xff", 3), "jpg"},
                                           ExtensionCase{"tiffBigEndian", QByteArray("MM\0*", 4), "tiff"},
                                           ExtensionCase{"tiffLittleEndian", QByteArray("II*\0", 4), "tiff"},
                                           ExtensionCase{"gif", QByteArray("GIF8", 4), "gif"},
                                           ExtensionCase{"heic",
                                                         QByteArray("\0\0\0\x18"
                                                                    "ftypheic",
                                                                    12),
                                                         "png"},
                                           ExtensionCase{"empty", QByteArray(), "png"},
                                           ExtensionCase{"halfAJPEGSignature", QByteArray("\xff", 1), "png"},
                                           ExtensionCase{"shortPNGSignature", QByteArray("\x89PN", 3), "png"},
                                           // Only four bytes count: a GIF signature after them is not seen.
                                           ExtensionCase{"signatureAfterFourBytes", QByteArray("abcdGIF8"),
                                                         "png"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImageFileTest, NamesImportableTypesThatFileChoosersKnow) {
    const QMimeDatabase database;
    for (const QString& type : ImageFile::importableTypes()) {
        const QMimeType mime = database.mimeTypeForName(type);
        EXPECT_TRUE(mime.isValid()) << type.toStdString();
        EXPECT_FALSE(mime.globPatterns().isEmpty()) << type.toStdString();
    }
}

TEST(ImageFileTest, ListsTheImportableTypesInChooserOrder) {
    EXPECT_EQ(ImageFile::importableTypes(),
              QStringList({"image/png", "image/jpeg", "image/tiff", "image/heic", "image/gif"}));
}

// The choosers' filter is made from the list: it still offers every name the choosers used to.
TEST(ImageFileTest, TheChoosersFilterOffersEveryUsualPictureName) {
    const QStringList offered =
        platform::chooserNameFilter(QStringLiteral("Pictures"), ImageFile::importableTypes())
            .section(QLatin1Char('('), 1)
            .chopped(1)
            .split(QLatin1Char(' '));
    for (const char* pattern : {"*.png", "*.jpg", "*.jpeg", "*.tif", "*.tiff", "*.heic", "*.gif"})
        EXPECT_TRUE(offered.contains(QLatin1String(pattern))) << pattern;
}

} // namespace
} // namespace vantle
