#include "Features/Settings/SettingsView.h"

#include "Application/AppFixture.h"
#include "Components/FormSection.h"
#include "Components/InspectorControls/ToggleSwitch.h"
#include "Components/SettingPicker.h"
#include "DesignSystem/Appearance.h"
#include "DesignSystem/DSButton.h"
#include "DesignSystem/DSLabel.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/Symbols.h"
#include "Features/Editing/AppServices.h"
#include "Features/Settings/AbbreviatedDateTime.h"
#include "Features/Settings/AppVersion.h"
#include "Features/Shell/SettingsWindow.h"
#include "Features/Shell/SidebarView.h"
#include "Persistence/AppFolders.h"
#include "Persistence/TemplateLibrary.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserFolders.h"
#include "Services/Updates/AppUpdater.h"
#include "Support/AccessibleText.h"
#include "Support/WritesFail.h"

#include <QDir>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QThreadPool>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace vantle {
namespace {

using platform::UserDefaults;

const char* const kSettingKeys[] = {"appearance",
                                    "defaultTemplate",
                                    "defaultDestination",
                                    "defaultCompression",
                                    "canvasShowGrid",
                                    "canvasSnapping",
                                    "canvasGridSize",
                                    "defaultSigningIdentity",
                                    "notaryKeychainProfile",
                                    "keepWorkFolderOnFailure"};

// The tests of this binary share one HOME: each starts as a fresh installation, without stored
// settings or user templates. A base, so it runs before the application reads them.
struct FreshInstallation {
    FreshInstallation() {
        for (const char* key : kSettingKeys)
            UserDefaults::standard().remove(QString::fromLatin1(key));
        QDir(AppFolders::sub(QStringLiteral("Templates"))).removeRecursively();
    }
};

struct SettingsWindowTest : ::testing::Test, FreshInstallation, AppFixture {
    UserDefaults& defaults = UserDefaults::standard();

    // The identity listing reads the fixture's list on a worker: let it end first.
    ~SettingsWindowTest() override { QThreadPool::globalInstance()->waitForDone(); }

    SettingsWindow& open() {
        app.showSettings();
        return app.settingsWindow();
    }
    SettingsView& view() { return app.settingsWindow().view(); }

    void showTab(const QString& title) {
        QTabWidget& tabs = *view().tabs();
        for (int index = 0; index < tabs.count(); ++index)
            if (tabs.tabText(index) == title)
                tabs.setCurrentIndex(index);
        ASSERT_EQ(tabs.tabText(tabs.currentIndex()), title);
    }

    template <class Control> Control* control(const QString& name) {
        for (Control* found : view().findChildren<Control*>())
            if (found->accessibleName() == name)
                return found;
        ADD_FAILURE() << "no control named " << name.toStdString();
        return nullptr;
    }
    SettingPicker* picker(const char* name) { return control<SettingPicker>(QString::fromUtf8(name)); }
    ToggleSwitch* toggle(const char* name) { return control<ToggleSwitch>(QString::fromUtf8(name)); }
    // A button by its accessible name, else by its label.
    DSButton* button(const char* name) {
        const QString wanted = QString::fromUtf8(name);
        for (DSButton* found : view().findChildren<DSButton*>())
            if (found->accessibleName() == wanted ||
                (found->accessibleName().isEmpty() && found->label() == wanted))
                return found;
        ADD_FAILURE() << "no button " << name;
        return nullptr;
    }

    DSLabel* labelReading(const QString& text) {
        for (DSLabel* label : view().findChildren<DSLabel*>())
            if (label->fullText() == text)
                return label;
        return nullptr;
    }
    FormRow* row(const QString& label) {
        for (FormRow* found : view().findChildren<FormRow*>())
            if (found->label() && found->label()->fullText() == label)
                return found;
        ADD_FAILURE() << "no row " << label.toStdString();
        return nullptr;
    }

    static QStringList titles(const SettingPicker& picker) {
        QStringList result;
        for (const SettingPicker::Option& option : picker.options())
            result << option.title;
        return result;
    }

    // The settings as the file holds them, read apart from the application.
    static QVariant stored(const char* key) {
        return QSettings(UserDefaults::standardFilePath(), QSettings::IniFormat)
            .value(QString::fromLatin1(key));
    }
    static QStringList storedSettings() {
        const QStringList all = QSettings(UserDefaults::standardFilePath(), QSettings::IniFormat).allKeys();
        QStringList result;
        for (const char* key : kSettingKeys)
            if (all.contains(QString::fromLatin1(key)))
                result << QString::fromLatin1(key);
        return result;
    }

    // Shows the Signing tab and waits for its listing of `count` identities ("None" first).
    void showSigningAndWaitForTheList(int count) {
        showTab(QStringLiteral("Signing"));
        SettingPicker* identity = picker("Signing identity");
        ASSERT_TRUE(identity);
        EXPECT_TRUE(QTest::qWaitFor([&] { return identity->options().size() == count + 1; }))
            << identity->options().size();
    }
};

TEST_F(SettingsWindowTest, AFreshInstallationShowsTheDocumentedDefaultsInEveryTabAndWritesNothing) {
    SettingsWindow& window = open();
    EXPECT_EQ(view().size(), SettingsView::kSize);
    QTabWidget& tabs = *view().tabs();
    QStringList tabTitles;
    for (int index = 0; index < tabs.count(); ++index)
        tabTitles << tabs.tabText(index);
    EXPECT_EQ(tabTitles, (QStringList{"General", "Canvas", "Signing", "Advanced"}));

    // General
    EXPECT_EQ(picker("Appearance")->currentText(), QStringLiteral("System"));
    EXPECT_EQ(titles(*picker("Appearance")), (QStringList{"System", "Light", "Dark"}));
    EXPECT_EQ(picker("New projects start with")->currentText(), QStringLiteral("Default"));
    EXPECT_EQ(titles(*picker("New projects start with")),
              (QStringList{"Default", "Minimal", "Professional", "Dark", "Light", "Developer"}));
    ASSERT_TRUE(labelReading(QStringLiteral("Ask each time")));
    EXPECT_FALSE(button("Clear Default Export Folder")->isVisibleTo(&window));
    EXPECT_EQ(picker("Default compression")->currentText(), QStringLiteral("zlib (UDZO)"));
    EXPECT_EQ(titles(*picker("Default compression")),
              (QStringList{"zlib (UDZO)", "LZFSE (ULFO)", "LZMA (ULMO)", "bzip2 (UDBZ)"}));
    // The update component's settings are switches, as every other on/off setting.
    EXPECT_TRUE(toggle("Check for updates automatically")->isOn());
    EXPECT_FALSE(toggle("Download and install updates automatically")->isOn());
    ASSERT_TRUE(labelReading(AppVersion::display()));
    // This build has no update feed: no check can start, and none has run.
    EXPECT_FALSE(button("Check Now")->isEnabled());
    EXPECT_FALSE(row(QStringLiteral("Last checked"))->isVisibleTo(&window));

    showTab(QStringLiteral("Canvas"));
    EXPECT_FALSE(toggle("Show grid")->isOn());
    EXPECT_TRUE(toggle("Snap to grid and smart guides")->isOn());
    EXPECT_EQ(picker("Grid size")->currentText(), QStringLiteral("10 pt"));
    EXPECT_EQ(titles(*picker("Grid size")), (QStringList{"4 pt", "5 pt", "8 pt", "10 pt", "16 pt", "20 pt"}));

    showSigningAndWaitForTheList(0);
    EXPECT_EQ(picker("Signing identity")->currentText(), QStringLiteral("None"));
    QLineEdit* profile = control<QLineEdit>(QStringLiteral("Notary profile"));
    EXPECT_TRUE(profile->text().isEmpty());
    EXPECT_EQ(profile->placeholderText(), QStringLiteral("Set up in Signing & Notarization"));

    showTab(QStringLiteral("Advanced"));
    EXPECT_FALSE(toggle("Keep the work folder when an export fails")->isOn());

    EXPECT_EQ(storedSettings(), QStringList());
}

// A deleted template, a compression of another version, a grid size and an identity nobody
// offers: opening the window, showing every tab and the identity list arriving late rewrite
// none of them, and their pickers show no selection.
TEST_F(SettingsWindowTest, UnknownStoredValuesSurviveOpeningTheWindowAndTheLateIdentityList) {
    defaults.setValue(QStringLiteral("defaultTemplate"), QStringLiteral("0D4C6E9A-deleted"));
    defaults.setValue(QStringLiteral("defaultCompression"), QStringLiteral("ULZ4"));
    defaults.setValue(QStringLiteral("canvasGridSize"), 7.0);
    defaults.setValue(QStringLiteral("defaultSigningIdentity"), QStringLiteral("FFFF"));
    identities = {{QStringLiteral("AAAA"), QStringLiteral("Developer ID Application: Ana")},
                  {QStringLiteral("BBBB"), QStringLiteral("Apple Development: Ana")}};

    open();
    for (const char* tab : {"General", "Canvas", "Advanced"})
        showTab(QString::fromLatin1(tab));
    showSigningAndWaitForTheList(2);
    EXPECT_EQ(titles(*picker("Signing identity")),
              (QStringList{"None", "Developer ID Application: Ana", "Apple Development: Ana"}));

    for (const char* name :
         {"New projects start with", "Default compression", "Grid size", "Signing identity"})
        EXPECT_EQ(picker(name)->currentIndex(), -1) << name;
    EXPECT_EQ(stored("defaultTemplate").toString(), QStringLiteral("0D4C6E9A-deleted"));
    EXPECT_EQ(stored("defaultCompression").toString(), QStringLiteral("ULZ4"));
    EXPECT_EQ(stored("canvasGridSize").toDouble(), 7.0);
    EXPECT_EQ(stored("defaultSigningIdentity").toString(), QStringLiteral("FFFF"));
}

// The stored identity shows once the list that has it arrives; until then nothing is shown, and
// neither moment writes.
TEST_F(SettingsWindowTest, AStoredIdentityIsShownWhenTheListArrivesWithoutBeingWritten) {
    defaults.setValue(QStringLiteral("defaultSigningIdentity"), QStringLiteral("BBBB"));
    identities = {{QStringLiteral("AAAA"), QStringLiteral("Developer ID Application: Ana")},
                  {QStringLiteral("BBBB"), QStringLiteral("Apple Development: Ana")}};
    open();
    SettingPicker* identity = picker("Signing identity");
    EXPECT_EQ(identity->currentIndex(), -1) << "no list yet";
    QSignalSpy changes(&defaults, &UserDefaults::changed);

    showSigningAndWaitForTheList(2);
    EXPECT_EQ(identity->currentText(), QStringLiteral("Apple Development: Ana"));
    EXPECT_EQ(changes.count(), 0);

    // Picking "None" is the user's choice, and stored.
    identity->setFocus();
    QTest::keyClick(identity, Qt::Key_Home);
    EXPECT_EQ(stored("defaultSigningIdentity").toString(), QString());
}

TEST_F(SettingsWindowTest, ChoosingAndClearingTheDefaultExportFolder) {
    SettingsWindow& window = open();
    const QString folder = platform::UserFolders::home() + QStringLiteral("/Exports/Releases");

    // A cancelled chooser changes nothing.
    button("Choose Default Export Folder")->click();
    EXPECT_FALSE(stored("defaultDestination").isValid());

    chosenFolder = folder;
    button("Choose Default Export Folder")->click();
    EXPECT_EQ(stored("defaultDestination").toString(), folder) << "stored in full";
    EXPECT_TRUE(labelReading(QStringLiteral("~/Exports/Releases")));
    EXPECT_TRUE(button("Clear Default Export Folder")->isVisibleTo(&window));
    EXPECT_EQ(AppServices::newProjectTemplate().export_.destinationPath, folder);

    button("Clear Default Export Folder")->click();
    EXPECT_EQ(stored("defaultDestination").toString(), QString());
    EXPECT_TRUE(labelReading(QStringLiteral("Ask each time")));
    EXPECT_FALSE(button("Clear Default Export Folder")->isVisibleTo(&window));
}

// An export into an app is refused, so the folder is refused where it is chosen, the app itself
// or any folder inside it; the setting keeps what it held.
TEST_F(SettingsWindowTest, AFolderOfAnAppIsRefusedAsTheDefaultExportFolder) {
    open();
    const QString apps = platform::UserFolders::home() + QStringLiteral("/Apps");
    ASSERT_TRUE(QDir().mkpath(apps + QStringLiteral("/Tool.app/Contents")));
    defaults.setValue(QStringLiteral("defaultDestination"), apps);
    const QStringList insideTheApp{apps + QStringLiteral("/Tool.app"),
                                   apps + QStringLiteral("/Tool.app/Contents")};
    for (const QString& inside : insideTheApp) {
        SCOPED_TRACE(inside.toStdString());
        folderRefusals.clear();
        chosenFolder = inside;
        button("Choose Default Export Folder")->click();
        EXPECT_EQ(folderRefusals, QStringList{QStringLiteral("“Tool.app” is an app, not a folder.")});
        EXPECT_EQ(stored("defaultDestination").toString(), apps);
    }
}

TEST_F(SettingsWindowTest, ATemplateSavedWhileTheWindowIsOpenIsListedAfterTheBuiltIns) {
    open();
    ASSERT_FALSE(app.services().templates().save(
        DesignTemplate::fromProject(DMGProject(), QStringLiteral("Mine"), {})));
    const QStringList listed = titles(*picker("New projects start with"));
    EXPECT_EQ(listed.size(), 7);
    EXPECT_EQ(listed.first(), QStringLiteral("Default"));
    EXPECT_EQ(listed.last(), QStringLiteral("Mine"));
    EXPECT_EQ(picker("New projects start with")->currentText(), QStringLiteral("Default"));
}

// What the user changes is stored as given, and a change made elsewhere shows at once.
TEST_F(SettingsWindowTest, EachControlStoresTheUsersChangeAndFollowsChangesMadeElsewhere) {
    open();
    showTab(QStringLiteral("Canvas"));
    QTest::mouseClick(toggle("Show grid"), Qt::LeftButton);
    EXPECT_EQ(stored("canvasShowGrid").toString(), QStringLiteral("true"));
    SettingPicker* gridSize = picker("Grid size");
    gridSize->setFocus();
    QTest::keyClick(gridSize, Qt::Key_Down);
    EXPECT_EQ(stored("canvasGridSize").toDouble(), 16.0);

    showTab(QStringLiteral("Signing"));
    QLineEdit* profile = control<QLineEdit>(QStringLiteral("Notary profile"));
    QTest::keyClicks(profile, QStringLiteral(" my profile "));
    EXPECT_EQ(stored("notaryKeychainProfile").toString(), QStringLiteral(" my profile ")) << "as typed";

    showTab(QStringLiteral("Advanced"));
    QTest::mouseClick(toggle("Keep the work folder when an export fails"), Qt::LeftButton);
    EXPECT_TRUE(defaults.boolValue(QStringLiteral("keepWorkFolderOnFailure")));

    // The Signing page and the credentials sheet write these too.
    UserDefaults elsewhere(UserDefaults::standardFilePath());
    elsewhere.setValue(QStringLiteral("notaryKeychainProfile"), QStringLiteral("Team"));
    elsewhere.setValue(QStringLiteral("canvasShowGrid"), false);
    EXPECT_EQ(profile->text(), QStringLiteral("Team"));
    EXPECT_FALSE(toggle("Show grid")->isOn());
}

// On a full disk a switch flipped in the window goes back to the stored value, and the failure is
// said, instead of showing a change that is gone at the next start.
TEST_F(SettingsWindowTest, AChangeThatCannotBeSavedIsSaidAndTheStoredValueShown) {
    open();
    showTab(QStringLiteral("Canvas"));
    {
        const test::WritesFail full;
        QTest::mouseClick(toggle("Show grid"), Qt::LeftButton);
    }
    EXPECT_FALSE(toggle("Show grid")->isOn());
    EXPECT_FALSE(defaults.boolValue(QStringLiteral("canvasShowGrid")));
    QCoreApplication::processEvents();
    ASSERT_EQ(settingNotices.size(), 1);
    EXPECT_TRUE(settingNotices.first().contains(QStringLiteral("Vantle.conf")))
        << settingNotices.first().toStdString();
}

// A screen reader or voice control sets the profile through the accessibility interface, which
// emits no textEdited: it is stored as the field reads.
TEST_F(SettingsWindowTest, TheNotaryProfileSetThroughTheAccessibilityInterfaceIsStored) {
    open();
    showTab(QStringLiteral("Signing"));
    test::setTextAccessibly(*control<QLineEdit>(QStringLiteral("Notary profile")), QStringLiteral(" Team "));
    EXPECT_EQ(stored("notaryKeychainProfile").toString(), QStringLiteral(" Team "));
}

TEST_F(SettingsWindowTest, TheLastCheckedRowAppearsOnceTheUpdateComponentReportsACheck) {
    SettingsWindow& window = open();
    FormRow* lastChecked = row(QStringLiteral("Last checked"));
    EXPECT_FALSE(lastChecked->isVisibleTo(&window));
    const QDateTime checked(QDate(2026, 12, 1), QTime(9, 30));
    Q_EMIT app.updater().controller().lastUpdateCheckDateChanged(checked);
    EXPECT_TRUE(QTest::qWaitFor([&] { return lastChecked->isVisibleTo(&window); }));
    const auto* date = qobject_cast<DSLabel*>(lastChecked->control());
    ASSERT_TRUE(date);
    // The abbreviated date style ("Dec 1, 2026 at 9:30 AM"), not the numeric short one.
    EXPECT_EQ(date->fullText(), abbreviatedDateTime(checked.toLocalTime())) << date->fullText().toStdString();
}

TEST_F(SettingsWindowTest, ShowInFinderOpensTheLogsAndTheSupportFolder) {
    open();
    showTab(QStringLiteral("Advanced"));
    QDir(AppFolders::logs()).removeRecursively();
    button("Show Export Logs")->click();
    button("Show Templates and Assets")->click();
    EXPECT_EQ(openedFolders, (QStringList{AppFolders::logs(), AppFolders::support()}));
    EXPECT_TRUE(QDir(openedFolders.first()).exists()) << "made first when missing";
}

// The application follows the setting as main() wires it; the windows repaint with the palette.
struct AppearanceFollowingTheSetting : SettingsWindowTest {
    AppearanceFollowingTheSetting() {
        static const bool following = [] {
            Appearance::instance().followSetting(UserDefaults::standard());
            return true;
        }();
        (void)following;
    }
    ~AppearanceFollowingTheSetting() override {
        defaults.remove(QStringLiteral("appearance"));
        Appearance::instance().setMode(Appearance::Mode::light);
    }
};

TEST_F(AppearanceFollowingTheSetting, ChoosingDarkTurnsEveryOpenWindowDarkAtOnce) {
    MainWindow& document = documentWindow();
    app.showStartWindow();
    open();
    SettingPicker* appearance = picker("Appearance");
    appearance->setFocus();
    QTest::keyClick(appearance, Qt::Key_End);
    EXPECT_EQ(stored("appearance").toString(), QStringLiteral("dark"));
    EXPECT_TRUE(Appearance::instance().isDark());
    // Qt hands the new palette to the windows on the next turn of the event loop.
    QCoreApplication::processEvents();
    const QColor darkSurface = DS::Palette::color(DS::ColorToken::surface, true);
    for (QWidget* window :
         std::initializer_list<QWidget*>{&document, &app.startWindow(), &app.settingsWindow()})
        EXPECT_EQ(window->palette().color(QPalette::Window), darkSurface)
            << window->windowTitle().toStdString();

    // Drawn symbols follow too, not only the palette: the sidebar's, made when the window was.
    const QTreeWidgetItem* home =
        app.startWindow().findChild<SidebarView*>()->list()->topLevelItem(0)->child(0);
    const QColor darkSecondary = DS::Palette::color(DS::ColorToken::secondaryText, true);
    EXPECT_EQ(home->icon(0).pixmap(16).toImage(),
              Symbols::pixmap(QStringLiteral("house"), 16, darkSecondary).toImage());
    const QAction* exportButton = nullptr;
    for (const QToolBar* toolbar : document.findChildren<QToolBar*>())
        for (const QAction* action : toolbar->actions())
            if (action->text() == QStringLiteral("Export"))
                exportButton = action;
    ASSERT_TRUE(exportButton);
    EXPECT_EQ(exportButton->icon().pixmap(16).toImage(),
              Symbols::pixmap(QStringLiteral("square.and.arrow.up"), 16, darkSecondary).toImage());

    QTest::keyClick(appearance, Qt::Key_Up);
    EXPECT_EQ(stored("appearance").toString(), QStringLiteral("light"));
    QCoreApplication::processEvents();
    EXPECT_EQ(document.palette().color(QPalette::Window), DS::Palette::color(DS::ColorToken::surface, false));
}

} // namespace
} // namespace vantle
