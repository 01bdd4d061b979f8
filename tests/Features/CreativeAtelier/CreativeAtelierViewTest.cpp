#include "Features/CreativeAtelier/CreativeAtelierView.h"

#include "AppBannerFixture.h"
#include "Features/CreativeAtelier/QuickLookPreview.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

using test::BannerFixture;

TEST(CreativeAtelierView, TheBannerShowsOnlyWhileTheAppIsMissing) {
    BannerFixture f;
    CreativeAtelierView screen(f.editor, f.workspace, f.defaults);
    screen.resize(1200, 800);
    screen.show();
    EXPECT_TRUE(screen.banner()->isVisible());
    const QString path = f.bundle("Tool.app");
    f.choose(*screen.banner(), path);
    EXPECT_FALSE(screen.banner()->isVisible());
    f.editor.change(QStringLiteral("Move"),
                    [](DMGProject& p) { p.app->path = QStringLiteral("/nowhere/Tool.app"); });
    EXPECT_TRUE(screen.banner()->isVisible());
    EXPECT_TRUE(screen.banner()->isMissing());
}

TEST(CreativeAtelierView, ImportingAPictureAddsALayerAndABadFileNothing) {
    BannerFixture f;
    CreativeAtelierView screen(f.editor, f.workspace, f.defaults);
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    const QString good = f.folder.filePath(QStringLiteral("Logo.png"));
    ASSERT_TRUE(image.save(good));
    const QString bad = f.folder.filePath(QStringLiteral("Fake.png"));
    ASSERT_TRUE(test::writeFile(bad, "just text"));
    for (const QString& path : {bad, good}) {
        screen.setPictureChooser([path](QWidget*) { return std::optional<QString>(path); });
        screen.importImage();
    }
    ASSERT_EQ(f.project.layers.size(), 1);
    EXPECT_EQ(f.layer(0).name, QStringLiteral("Logo"));
    EXPECT_EQ(f.steps(), QStringList{QStringLiteral("Add Image")});
    EXPECT_TRUE(screen.hasLayerSelection());
    f.editor.undo(); // the selection still names the removed layer: the commands stay enabled
    EXPECT_TRUE(screen.hasLayerSelection());
}

TEST(CreativeAtelierView, QuickLookWritesATwiceSizePreviewNamedAfterTheProject) {
    BannerFixture f;
    f.project.name = QStringLiteral("Demo/Beta");
    f.workspace.setPreviewDark(true);
    CreativeAtelierView screen(f.editor, f.workspace, f.defaults);
    screen.quickLook();
    ASSERT_TRUE(screen.quickLookWindow());
    const QString file = screen.quickLookWindow()->file();
    EXPECT_TRUE(file.endsWith(QStringLiteral("/Demo-Beta Preview.png")));
    QImage written(file);
    EXPECT_EQ(written.size(), QSize(1280, 800));
    EXPECT_EQ(written.dotsPerMeterX(), 5669);
    screen.quickLookWindow()->close();
}

} // namespace
} // namespace vantle
