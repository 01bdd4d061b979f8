#include "AppBundle/AppBundleFixture.h"
#include "DMGEngine/DiskImageOperations.h"
#include "Models/RenderError.h"
#include "Platform/Images/ICNSWriter.h"

#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vantle {
namespace {

using test::makeAppBundle;
using test::writeFile;

// Read back by Qt's own icns plugin, an independent reader: six entries at the volume icon's
// sizes, the app's own picture when it has one and the generic application icon otherwise.
TEST(VolumeIcon, HoldsSixSizesOfTheAppsIconOrTheGenericOne) {
    const struct {
        const char* label;
        bool ownIcon;
    } cases[] = {{"app with an icon", true}, {"app without an icon", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir folder;
        const QString app = folder.filePath(QStringLiteral("Example.app"));
        ASSERT_TRUE(makeAppBundle(app, {{"CFBundleIconFile", "AppIcon"}}));
        if (c.ownIcon) {
            QImage green(1024, 1024, QImage::Format_ARGB32);
            green.fill(Qt::green);
            ASSERT_TRUE(writeFile(app + "/Contents/Resources/AppIcon.icns",
                                  platform::images::ICNSWriter::encode({{green, 144}}).bytes));
        }
        const QString iconFile = folder.filePath(QStringLiteral(".VolumeIcon.icns"));

        DMGBuilder::writeVolumeIcon(app, iconFile);

        QImageReader reader(iconFile, "icns");
        ASSERT_EQ(reader.imageCount(), 6);
        QList<int> widths;
        for (int i = 0; i < reader.imageCount(); ++i) {
            ASSERT_TRUE(reader.jumpToImage(i));
            const QImage image = reader.read();
            ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
            widths.append(image.width());
            EXPECT_EQ(image.height(), image.width());
            const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
            EXPECT_EQ(centre == QColor(Qt::green), c.ownIcon) << image.width();
        }
        std::sort(widths.begin(), widths.end());
        EXPECT_EQ(widths, (QList<int>{16, 32, 128, 256, 512, 1024}));
    }
}

TEST(VolumeIcon, AFileThatCannotBeWrittenIsARenderError) {
    QTemporaryDir folder;
    const QString app = folder.filePath(QStringLiteral("Example.app"));
    ASSERT_TRUE(makeAppBundle(app, {}));
    try {
        DMGBuilder::writeVolumeIcon(app, folder.filePath(QStringLiteral("missing/folder/.VolumeIcon.icns")));
        FAIL() << "the icon was written";
    } catch (const RenderError& error) {
        EXPECT_EQ(error, RenderError(RenderError::Kind::failed));
        EXPECT_EQ(error.message(), QStringLiteral("The background image could not be rendered."));
    }
}

} // namespace
} // namespace vantle
