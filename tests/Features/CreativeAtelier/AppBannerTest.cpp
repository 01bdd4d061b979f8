/*
 * Drives AppBanner against the fixture's project and checks its texts, its error and the steps
 * that app choices leave. A choice goes from the chooser to an inspection on the worker pool, so
 * the tests wait for its signal or for the project to change before reading the result. A good
 * inspection sets the app and adds one step; a failed one sets the banner's error and leaves
 * project and steps alone.
 */
#include "Features/CreativeAtelier/AppBanner.h"

#include "AppBannerFixture.h"
#include "AppBundle/AppInspectorError.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace vantle {
namespace {

using test::BannerFixture;
TEST(AppBanner, ItsTwoStatesSayWhatIsMissing) {
    BannerFixture f;
    AppBanner banner(f.editor, false, f.workers);
    EXPECT_EQ(banner.symbol(), QStringLiteral("app.dashed"));
    EXPECT_EQ(banner.titleText(), QStringLiteral("No app yet"));
    EXPECT_EQ(banner.hintText(), QStringLiteral("Choose the .app to package, or drop it on the canvas."));
    EXPECT_EQ(banner.buttonText(), QStringLiteral("Choose App…"));

    f.project.app = AppReference{};
    f.project.app->path = QStringLiteral("/nowhere/Tool.app");
    f.project.app->bookmark = QByteArray("opaque");
    // Neither the path nor the bookmark's bytes lead to a bundle, so having a bookmark does not
    // keep the app from counting as missing.
    EXPECT_TRUE(AppBanner::appMissing(f.project.app));
    banner.setMissing(true);
    EXPECT_EQ(banner.symbol(), QStringLiteral("exclamationmark.triangle.fill"));
    EXPECT_EQ(banner.titleText(), QStringLiteral("“Tool.app” was moved or deleted"));
    EXPECT_EQ(banner.hintText(), QStringLiteral("Relink it to export. The design is kept."));
    EXPECT_EQ(banner.buttonText(), QStringLiteral("Relink App…"));
}

TEST(AppBanner, ChoosingNamesTheStepAfterTheState) {
    BannerFixture f;
    AppBanner banner(f.editor, false, f.workers);
    f.choose(banner, f.bundle("Tool.app"));
    ASSERT_TRUE(f.project.app);
    EXPECT_FALSE(AppBanner::appMissing(f.project.app));

    // A path to nowhere stands for a moved app. The same choose() is then recorded as "Relink App"
    // instead of "Choose App".
    f.project.app->path = QStringLiteral("/nowhere/Tool.app");
    banner.setMissing(true);
    f.choose(banner, f.bundle("Moved.app"));
    EXPECT_EQ(f.steps(), (QStringList{QStringLiteral("Choose App"), QStringLiteral("Relink App")}));
}

// The design page, and its banner with it, is rebuilt whenever the sidebar changes page: a choice
// whose banner is gone before the inspection ends is still the window's choice.
TEST(AppBanner, AChoiceLandsAfterTheBannerIsGone) {
    BannerFixture f;
    auto banner = std::make_unique<AppBanner>(f.editor, false, f.workers);
    const QString tool = f.bundle("Tool.app");
    banner->setChooser([tool](QWidget*) { return tool; });
    banner->choose();
    banner.reset();
    // The banner's inspectionFinished signal went with it, so the project itself is polled;
    // qWaitFor keeps the event loop running meanwhile.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.project.app.has_value(); }, 10000));
    EXPECT_EQ(f.project.app->path, tool);
    EXPECT_EQ(f.steps(), QStringList{QStringLiteral("Choose App")});
}

TEST(AppBanner, AFailedInspectionShowsItsMessageUntilAGoodChoice) {
    BannerFixture f;
    AppBanner banner(f.editor, false, f.workers);
    f.choose(banner, f.bundle("Broken.app", true));
    // An ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(banner.error());
    EXPECT_EQ(banner.hintText(), *banner.error());
    EXPECT_FALSE(f.project.app);
    EXPECT_TRUE(f.steps().isEmpty());
    f.choose(banner, std::nullopt); // cancelled: the message stays
    EXPECT_TRUE(banner.error());
    f.choose(banner, f.bundle("Tool.app"));
    EXPECT_FALSE(banner.error());
}

TEST(AppBanner, AChosenFolderThatIsNoAppIsNamedInTheBannerWithTheInspectorsWords) {
    // 36 characters six times, less the trailing space, make 215: a very wide line, yet within the
    // 255 a file name may have.
    const QString longName = QStringLiteral("Downloads kept since the old laptop ").repeated(6).trimmed();
    for (const QString& name : {QStringLiteral("Documents"), longName}) {
        BannerFixture f;
        AppBanner banner(f.editor, false, f.workers);
        banner.show();
        // Measured before the choice, while the hint is still the short one, as the limit for the
        // width with the error shown.
        const int widthBefore = banner.minimumSizeHint().width();
        ASSERT_TRUE(QDir().mkpath(f.folder.filePath(name)));
        f.choose(banner, f.folder.filePath(name));
        ASSERT_TRUE(banner.error());
        EXPECT_EQ(*banner.error(), AppInspectorError(AppInspectorError::Kind::notAnApp, name).message());
        EXPECT_EQ(banner.hintText(), *banner.error());
        EXPECT_FALSE(f.project.app);
        EXPECT_TRUE(f.steps().isEmpty());
        QApplication::processEvents(); // the layout takes in the new text
        EXPECT_LE(banner.minimumSizeHint().width(), widthBefore) << "the message must not widen the window";
    }
}

} // namespace
} // namespace vantle
