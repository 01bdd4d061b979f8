#include "Application/VantleApp.h"

#include "Features/Shell/AppServices.h"
#include "Features/Shell/Document.h"
#include "Features/Shell/DocumentController.h"
#include "Features/Shell/MainWindow.h"
#include "Features/Shell/SettingsWindow.h"
#include "Features/Shell/UpdatePreferences.h"
#include "Features/Shell/WindowMenus.h"
#include "Features/Shell/WorkspaceState.h"

#include <QAction>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace vantle {
namespace {

TEST(VantleApp, OpensTheStartWindowWithTheProductNameAndItsSize) {
    VantleApp app;
    app.showStartWindow();
    const MainWindow& window = app.startWindow();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.objectName(), QStringLiteral("home"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Vantle"));
    EXPECT_EQ(window.size(), QSize(1180, 760));
}

} // namespace
} // namespace vantle

namespace vantle {
namespace {

TEST(VantleApp, SettingsInTheSidebarOpensTheSettingsWindowWhoseMenusReachTheStartWindow) {
    VantleApp app;
    app.startWindow().workspace().setSelection(SidebarItem::settings);
    SettingsWindow& settings = app.settingsWindow();
    EXPECT_TRUE(settings.isVisible());
    EXPECT_EQ(app.startWindow().workspace().selection(), SidebarItem::home);

    EXPECT_FALSE(app.startWindow().isVisible());
    settings.menus().action(MenuCommand::quickCreate)->trigger();
    EXPECT_TRUE(app.startWindow().isVisible());
    EXPECT_EQ(app.startWindow().workspace().selection(), SidebarItem::home);
    EXPECT_FALSE(settings.menus().action(MenuCommand::exportDMG)->isEnabled());
    EXPECT_FALSE(settings.menus().action(MenuCommand::toggleInspector)->isEnabled());
    // The General tab carries the update component's switches.
    EXPECT_TRUE(settings.findChild<UpdatePreferences*>());
    if (app.startWindow().setupSheet())
        app.startWindow().setupSheet()->finish(SetupSheet::Exit::close);
}

TEST(VantleApp, CtrlWClosesTheSettingsWindowAndEscapeDoesNot) {
    VantleApp app;
    app.showSettings();
    SettingsWindow& settings = app.settingsWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&settings));
    // Settings is no viewer: Escape stays with its controls.
    QTest::keyClick(&settings, Qt::Key_Escape);
    EXPECT_TRUE(settings.isVisible());
    QTest::keyClick(&settings, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(settings.isVisible());
}

TEST(VantleApp, PathsFromTheCommandLineOpenTheirPackagesOnce) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Given.vantle"));
    Document(DMGProject()).saveAs(path);
    VantleApp app;
    app.openPaths({path, path + QStringLiteral("/")});
    ASSERT_EQ(app.documents().windows().size(), 1);
    EXPECT_EQ(app.documents().windows().front()->windowTitle(), QStringLiteral("Given[*]"));
    EXPECT_EQ(app.services().recents().storedPaths().value(0), QFileInfo(path).absoluteFilePath());
}

} // namespace
} // namespace vantle
