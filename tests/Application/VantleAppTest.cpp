#include "Application/VantleApp.h"

#include "Application/AppFixture.h"
#include "Components/ActionTile.h"
#include "DesignSystem/AppIcon.h"
#include "Features/CreativeAtelier/Layers/LayerListModel.h"
#include "Features/CreativeAtelier/Layers/LayerRowActions.h"
#include "Features/CreativeAtelier/Layers/LayerRowDelegate.h"
#include "Features/CreativeAtelier/Layers/LayersPanel.h"
#include "Features/Editing/AppServices.h"
#include "Features/Editing/Document.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/Shell/DocumentController.h"
#include "Features/Shell/FinderPreview/FinderPreviewMounts.h"
#include "Features/Shell/MainWindow.h"
#include "Features/Shell/SettingsWindow.h"
#include "Features/Shell/SetupSheet.h"
#include "Features/Shell/UpdatePreferences.h"
#include "Features/Shell/WindowMenus.h"
#include "Persistence/AppFolders.h"
#include "Platform/AbbreviatedPath.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserFolders.h"
#include "Support/LockedAgainstChanges.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>
#include <gtest/gtest.h>

namespace vantle {
namespace {

struct VantleAppTest : ::testing::Test, AppFixture {};

TEST_F(VantleAppTest, OpensTheStartWindowWithTheProductNameAndItsSize) {
    app.showStartWindow();
    const MainWindow& window = app.startWindow();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.objectName(), QStringLiteral("home"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Vantle"));
    EXPECT_EQ(window.size(), QSize(1180, 760));
}

// A first launch: the start window's sheet holds the wizard with the update component's
// switches, and its Quick Create tile ends setup there.
TEST_F(VantleAppTest, TheFirstLaunchWizardLeadsToQuickCreate) {
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    defaults.setValue(QStringLiteral("setupAssistantCompleted"), false);
    app.showStartWindow();
    MainWindow& window = app.startWindow();
    QPointer<SetupSheet> sheet = window.setupSheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->wizard().findChild<UpdatePreferences*>());
    EXPECT_EQ(sheet->size(), QSize(SetupWizard::kWidth, SetupWizard::kHeight));

    sheet->wizard().quickCreateTile()->click();
    EXPECT_EQ(window.workspace().selection(), SidebarItem::quickCreate);
    EXPECT_TRUE(defaults.boolValue(QStringLiteral("setupAssistantCompleted")));
    EXPECT_TRUE(defaults.boolValue(QStringLiteral("hasLaunchedBefore")));
    QTRY_VERIFY(!sheet);
}

// The icon comes with the start window's first frame, not before: see WindowIconAfterFirstFrame.
TEST_F(VantleAppTest, EveryWindowCarriesVantlesOwnIcon) {
    const QImage expected = AppIcon::icon().pixmap(32).toImage();
    app.showStartWindow();
    QTRY_COMPARE(app.startWindow().windowIcon().pixmap(32).toImage(), expected);
    EXPECT_EQ(documentWindow().windowIcon().pixmap(32).toImage(), expected);
    EXPECT_EQ(app.settingsWindow().windowIcon().pixmap(32).toImage(), expected);
}

} // namespace
} // namespace vantle

namespace vantle {
namespace {

struct VantleAppSettings : ::testing::Test, AppFixture {};

TEST_F(VantleAppSettings, SettingsInTheSidebarOpensTheSettingsWindowWhoseMenusReachTheStartWindow) {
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

TEST_F(VantleAppSettings, CtrlWClosesTheSettingsWindowAndEscapeDoesNot) {
    app.showSettings();
    SettingsWindow& settings = app.settingsWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&settings));
    // Settings is no viewer: Escape stays with its controls.
    QTest::keyClick(&settings, Qt::Key_Escape);
    EXPECT_TRUE(settings.isVisible());
    QTest::keyClick(&settings, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(settings.isVisible());
}

// A package given on the command line, as a file manager or a person opens it: the window the
// application makes for it, with everything a window gets from the application.
struct CommandLinePackage : ::testing::Test, AppFixture {
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("Given.vantle"));

    // A project with two decorations, "Title" above "Arrow".
    CommandLinePackage() {
        DMGProject project = named(QStringLiteral("Given"));
        for (const char* name : {"Arrow", "Title"}) {
            DesignLayer layer = DesignLayer::shape(ShapeKind::rectangle, {20, 20, 100, 40});
            layer.name = QString::fromLatin1(name);
            project.layers << layer;
        }
        Document(project).saveAs(path);
    }

    MainWindow& opened() {
        app.showStartWindow();
        app.openPaths({path});
        EXPECT_EQ(app.documents().windows().size(), 1);
        return *app.documents().windows().front();
    }

    static LayersPanel* layersPanel(const MainWindow& window) { return window.findChild<LayersPanel*>(); }

    static QStringList rowTexts(const LayersPanel& panel) {
        QStringList texts;
        for (int row = 0; row < panel.model()->rowCount(); ++row)
            texts << panel.model()->index(row, 0).data().toString();
        return texts;
    }

    static void clickEye(LayersPanel& panel, int row) {
        QListView* list = panel.list();
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(
            list->viewport(), Qt::LeftButton, {},
            LayerRowDelegate::buttonRect(rect, LayerRowDelegate::Part::visibilityButton).center());
    }
};

// That it comes up in front of the start window is seen only on a real display: the end-to-end suite
// checks it (the offscreen platform activates every window it shows).
TEST_F(CommandLinePackage, OpensOnceAndIsNotedAsRecent) {
    app.showStartWindow();
    app.openPaths({path, path + QStringLiteral("/")});
    ASSERT_EQ(app.documents().windows().size(), 1);
    MainWindow& window = *app.documents().windows().front();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Given[*]"));
    EXPECT_EQ(app.services().recents().storedPaths().value(0), QFileInfo(path).absoluteFilePath());
    EXPECT_TRUE(window.isVisible());
}

TEST_F(CommandLinePackage, ShowsItsLayersInTheLayersPanel) {
    MainWindow& window = opened();
    LayersPanel* panel = layersPanel(window);
    ASSERT_TRUE(panel) << "the design page has no layers panel";
    EXPECT_TRUE(panel->isVisibleTo(&window));
    const QStringList rows = rowTexts(*panel);
    for (const char* expected : {"Window", "Title", "Arrow", "Background"})
        EXPECT_TRUE(rows.contains(QString::fromLatin1(expected)))
            << expected << " in " << rows.join(", ").toStdString();
    EXPECT_LT(rows.indexOf(QStringLiteral("Title")), rows.indexOf(QStringLiteral("Arrow")))
        << "top-most first";
}

// A hidden layer cannot be clicked on the canvas; its row's eye is the way back, also after the
// project was saved and opened again.
TEST_F(CommandLinePackage, AHiddenLayerIsShownAgainFromItsRowAfterSavingAndReopening) {
    MainWindow* window = &opened();
    LayersPanel* panel = layersPanel(*window);
    ASSERT_TRUE(panel);
    const int titleRow = rowTexts(*panel).indexOf(QStringLiteral("Title"));
    ASSERT_GE(titleRow, 0);
    clickEye(*panel, titleRow);
    ASSERT_TRUE(window->document()->project().layers[1].isHidden);
    ASSERT_TRUE(app.documents().save(*window, false));
    ASSERT_TRUE(window->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    window = app.documents().open(path);
    ASSERT_TRUE(window);
    panel = layersPanel(*window);
    ASSERT_TRUE(panel);
    ASSERT_TRUE(window->document()->project().layers[1].isHidden);
    clickEye(*panel, rowTexts(*panel).indexOf(QStringLiteral("Title")));
    EXPECT_FALSE(window->document()->project().layers[1].isHidden);
    EXPECT_EQ(window->menus().action(MenuCommand::undo)->text(),
              QStringLiteral("Undo Hide Layer")); // one step name both ways
}

} // namespace
} // namespace vantle

namespace vantle {
namespace {

// A text field of a document window, made by the application, with the keys a person presses.
// The window binds Ctrl+Backspace to Delete Layer and Ctrl+Z to Undo; a field keeps the first and
// hands the second on when it has nothing of its own to undo.
struct TextFieldKeys : ::testing::Test, AppFixture {
    MainWindow* window = nullptr;
    QUuid title;

    void SetUp() override {
        DMGProject project = named(QStringLiteral("Keys"));
        for (const char* name : {"Arrow", "Title"}) {
            DesignLayer layer = DesignLayer::shape(ShapeKind::rectangle, {20, 20, 100, 40});
            layer.name = QString::fromLatin1(name);
            project.layers << layer;
        }
        title = project.layers[1].id;
        window = &documentWindow(project);
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        window->workspace().setCanvasSelection(CanvasSelection::layer(title));
        // One step for the window's Undo to take back.
        LayerRowActions::toggleHidden(title, *window->editor());
        ASSERT_TRUE(layers()[1].isHidden);
    }

    const QList<DesignLayer>& layers() const { return window->editor()->project().layers; }

    // The layer row's rename field, opened as a double click opens it.
    QLineEdit* renameField() {
        LayerRowActions::startRename(title, window->workspace());
        QApplication::processEvents();
        auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        EXPECT_TRUE(field) << "no focused rename field";
        return field;
    }
};

TEST_F(TextFieldKeys, CtrlBackspaceInAFieldDeletesTheWordAndNotTheLayer) {
    QLineEdit* field = renameField();
    ASSERT_TRUE(field);
    field->end(false);
    QTest::keyClicks(field, QStringLiteral(" Text"));
    QTest::keyClick(field, Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QStringLiteral("Title "));
    QTest::keyClick(field, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(layers().size(), 2) << "Delete Layer fired from a text field";
    EXPECT_TRUE(window->menus().action(MenuCommand::deleteLayer)->isEnabled());
    // Outside a field the key is the window's still.
    QTest::keyClick(field, Qt::Key_Escape);
    ASSERT_FALSE(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
    QTest::keyClick(window, Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(layers().size(), 1);
}

TEST_F(TextFieldKeys, CtrlZUndoesTheFieldsTypingFirstAndThenTheWindowsStep) {
    QLineEdit* field = renameField();
    ASSERT_TRUE(field);
    field->end(false);
    QTest::keyClicks(field, QStringLiteral("s"));
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QStringLiteral("Title")) << "the field's own typing";
    EXPECT_TRUE(layers()[1].isHidden) << "the window's Undo came too early";
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(layers()[1].isHidden) << "the window's Undo never came";
    // Redo likewise: the field's own first, then the window's.
    ASSERT_EQ(QApplication::focusWidget(), field);
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(field->text(), QStringLiteral("Titles"));
    EXPECT_FALSE(layers()[1].isHidden);
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(layers()[1].isHidden);
}

} // namespace
} // namespace vantle

namespace vantle {
namespace {

// Presets and templates that vanish from view are said once, naming each file and where it is.
TEST(VantleAppSetAside, DamagedLibraryFilesAreToldOnceWithTheirNamesAndPlaces) {
    const QString presets = AppFolders::support() + QStringLiteral("/ExportPresets.json");
    const QString damagedTemplate =
        AppFolders::sub(QStringLiteral("Templates")) + QStringLiteral("/X.dmgtemplate");
    for (const QString& path : {presets, damagedTemplate}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{ damaged");
    }
    AppFixture fixture;
    fixture.app.showStartWindow();
    QCoreApplication::processEvents();
    ASSERT_EQ(fixture.setAsideNotices.size(), 1);
    const QString notice = fixture.setAsideNotices.first();
    EXPECT_TRUE(notice.contains(QStringLiteral("“ExportPresets.json”"))) << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("“ExportPresets (damaged "))) << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("“X.dmgtemplate”"))) << notice.toStdString();
    EXPECT_TRUE(notice.contains(platform::abbreviatedPath(AppFolders::support()))) << notice.toStdString();

    fixture.app.showStartWindow();
    fixture.app.services().templates().reload();
    QCoreApplication::processEvents();
    EXPECT_EQ(fixture.setAsideNotices.size(), 1);

    // One found later is told when it is found.
    const QString later = AppFolders::sub(QStringLiteral("Templates")) + QStringLiteral("/Y.dmgtemplate");
    QFile file(later);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    fixture.app.services().templates().reload();
    QCoreApplication::processEvents();
    ASSERT_EQ(fixture.setAsideNotices.size(), 2);
    EXPECT_TRUE(fixture.setAsideNotices.last().contains(QStringLiteral("“Y.dmgtemplate”")));
    EXPECT_FALSE(fixture.setAsideNotices.last().contains(QStringLiteral("X.dmgtemplate")));

    for (const QString& name :
         QDir(AppFolders::support()).entryList({QStringLiteral("ExportPresets (damaged*")}))
        QFile::remove(AppFolders::support() + QLatin1Char('/') + name);
    QFile::remove(damagedTemplate);
    QFile::remove(later);
}

// A damaged settings file is told at the start with what became of it: set aside, or, when it
// could not be, left as it is with the reason; a change then fails and says why, and the change
// that at last sets it aside tells where it went.
TEST(VantleAppSetAside, DamagedSettingsFilesAreToldWithWhatBecameOfThem) {
    const QString folder = platform::UserFolders::configHome() + QStringLiteral("/Vantle");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString settings = folder + QStringLiteral("/Vantle.conf");
    for (const QString& path : {settings, QString(folder + QStringLiteral("/Updates.conf"))}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[General]\nappearance=dark\n[[[[automaticallyChecks=false\n");
    }
    auto locked = std::make_unique<test::LockedAgainstChanges>(settings);
    if (!locked->locked())
        GTEST_SKIP()
            << "locking a file against changes takes the superuser and a file system with inode flags";
    AppFixture fixture;
    fixture.app.showStartWindow();
    QCoreApplication::processEvents();
    ASSERT_EQ(fixture.setAsideNotices.size(), 1);
    const QString notice = fixture.setAsideNotices.first();
    EXPECT_TRUE(notice.contains(
        QStringLiteral("“Vantle.conf” in %1 could not be read whole").arg(platform::abbreviatedPath(folder))))
        << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("(Operation not permitted)"))) << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("“Updates (damaged "))) << notice.toStdString();
    EXPECT_EQ(platform::UserDefaults::standard().stringValue(QStringLiteral("appearance")),
              QStringLiteral("dark"));

    platform::UserDefaults::standard().setValue(QStringLiteral("canvasShowGrid"), true);
    QCoreApplication::processEvents();
    ASSERT_EQ(fixture.settingNotices.size(), 1);
    EXPECT_TRUE(fixture.settingNotices.first().contains(QStringLiteral("(Operation not permitted)")))
        << fixture.settingNotices.first().toStdString();

    locked.reset();
    platform::UserDefaults::standard().setValue(QStringLiteral("canvasShowGrid"), true);
    QCoreApplication::processEvents();
    EXPECT_EQ(fixture.settingNotices.size(), 1);
    ASSERT_EQ(fixture.setAsideNotices.size(), 2);
    EXPECT_TRUE(fixture.setAsideNotices.last().contains(QStringLiteral("“Vantle (damaged ")))
        << fixture.setAsideNotices.last().toStdString();
}

// The application's opener of finished DMGs (the Finder preview, "Open DMG"): a file the
// disk-image tool cannot attach goes to the desktop, and the caller is told only when the desktop
// cannot open it either.
TEST(VantleAppDMGOpener, AFileThatDoesNotAttachGoesToTheDesktopAndOnlyItsFailureIsTold) {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Damaged.dmg"));
    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a disk image");
    damaged.close();
    const VantleApp::Environment standard = VantleApp::Environment::standard();

    struct Case {
        const char* name;
        bool desktopOpensFiles;
    };
    for (const Case& c : {Case{"the desktop opens it", true}, Case{"nothing opens it", false}}) {
        SCOPED_TRACE(c.name);
        // The tests' offscreen platform has no desktop to hand files to; this stands for one.
        QTextBrowser desktop;
        QSignalSpy handedOver(&desktop, &QTextBrowser::anchorClicked);
        if (c.desktopOpensFiles)
            QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "anchorClicked");
        bool told = false;
        standard.openFinderPreview(file, [&] { told = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return told || !handedOver.isEmpty(); }, 60000));
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        EXPECT_EQ(told, !c.desktopOpensFiles);
        ASSERT_EQ(handedOver.size(), c.desktopOpensFiles ? 1 : 0);
        if (c.desktopOpensFiles) {
            EXPECT_EQ(handedOver.first().first().toUrl(), QUrl::fromLocalFile(file));
        }
    }
    EXPECT_TRUE(FinderPreviewMounts::shared().mountPoints().isEmpty());
}

} // namespace
} // namespace vantle
