#include "Features/Setup/SetupWizard.h"

#include "Components/ActionTile.h"
#include "Components/ChecklistView.h"
#include "Components/DesignThumbnail.h"
#include "Components/LinkButton.h"
#include "Components/SettingPicker.h"
#include "DesignSystem/DSButton.h"
#include "DesignSystem/DSLabel.h"
#include "Features/Setup/EnvironmentCheckRuns.h"
#include "Features/Setup/SetupStepIndicator.h"
#include "Persistence/TemplateLibrary.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserFolders.h"

#include <QApplication>
#include <QSemaphore>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>

namespace vantle {
namespace {

namespace Keys = platform::UserDefaultKeys;
using Exit = SetupWizard::Exit;

QString key(const char* name) {
    return QString::fromLatin1(name);
}

// A wizard over its own settings file and template folder, with the outside world recorded.
struct Wizard {
    QTemporaryDir folder;
    QString settingsFile = folder.filePath(QStringLiteral("Vantle.conf"));
    platform::UserDefaults defaults{settingsFile};
    TemplateLibrary templates{folder.filePath(QStringLiteral("Templates"))};
    QList<Exit> exits;
    QStringList links;
    std::optional<QString> chosenFolder;
    QList<std::optional<QString>> folderQuestions;
    QList<std::function<void(bool)>> sheets;
    std::shared_ptr<std::atomic<int>> checks = std::make_shared<std::atomic<int>>(0);
    // While set, a profile test waits for a permit of `profileGate` (at most ten seconds).
    std::shared_ptr<std::atomic<bool>> holdProfileTests = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<QSemaphore> profileGate = std::make_shared<QSemaphore>(0);
    std::unique_ptr<SetupWizard> wizard;

    explicit Wizard(const std::function<void(platform::UserDefaults&)>& before = {}) {
        if (before)
            before(defaults);
        SetupWizard::Outside outside;
        outside.chooseFolder = [this](QWidget*, const std::optional<QString>& current) {
            folderQuestions << current;
            return chosenFolder;
        };
        outside.showNotarySheet = [this](QWidget*, std::function<void(bool)> done) { sheets << done; };
        outside.openLink = [this](const QString& url) { links << url; };
        outside.updatePreferences = [](QWidget* parent) {
            auto* switches = new QWidget(parent);
            switches->setObjectName(QStringLiteral("updateSwitches"));
            return switches;
        };
        outside.probes.findDiskImageTool = [] { return QStringLiteral("/bin/hdiutil"); };
        outside.probes.findNotaryTool = [](const CancellationToken&) { return true; };
        outside.probes.listIdentities = [counter = checks](const CancellationToken&) {
            ++*counter;
            return SigningIdentityListing::found({});
        };
        outside.probes.testProfile = [hold = holdProfileTests, gate = profileGate](const QString&,
                                                                                   const CancellationToken&) {
            if (*hold)
                gate->tryAcquire(1, 10000);
            return true;
        };
        wizard = std::make_unique<SetupWizard>(templates, defaults, std::move(outside));
        QObject::connect(wizard.get(), &SetupWizard::finished, [this](Exit exit) { exits << exit; });
        wizard->resize(SetupWizard::kWidth, SetupWizard::kHeight);
        wizard->show();
    }

    void goTo(SetupStep step) {
        while (wizard->step() != step)
            wizard->primaryButton()->click();
    }
    // What the settings file holds, read apart from the objects under test.
    QVariant stored(const char* name) const {
        return QSettings(settingsFile, QSettings::IniFormat).value(key(name));
    }
    void waitForRows() const { QTRY_VERIFY(wizard->checkRuns().checks().has_value()); }
};

TEST(SetupWizard, TheFooterOfEachStep) {
    struct Row {
        SetupStep step;
        const char* secondary; // empty: hidden
        const char* primary;
        const char* indicator;
    };
    Wizard w;
    for (const Row& row : {Row{SetupStep::welcome, "Skip", "Continue", "Step 1 of 4"},
                           Row{SetupStep::preferences, "Back", "Continue", "Step 2 of 4"},
                           Row{SetupStep::signing, "Back", "Continue", "Step 3 of 4"},
                           Row{SetupStep::done, "", "Close", "Step 4 of 4"}}) {
        w.goTo(row.step);
        const bool hasSecondary = *row.secondary != 0;
        EXPECT_EQ(w.wizard->secondaryButton()->isVisible(), hasSecondary);
        if (hasSecondary) {
            EXPECT_EQ(w.wizard->secondaryButton()->label(), QString::fromUtf8(row.secondary));
        }
        EXPECT_EQ(w.wizard->primaryButton()->label(), QString::fromUtf8(row.primary));
        EXPECT_EQ(w.wizard->indicator()->accessibleName(), QString::fromUtf8(row.indicator));
        EXPECT_TRUE(w.wizard->primaryButton()->isEnabled());
    }
    w.wizard->secondaryButton()->setVisible(true); // "Back" from the last step is not offered
    w.goTo(SetupStep::done);
    EXPECT_TRUE(w.exits.isEmpty()) << "moving between steps leaves nothing";
}

TEST(SetupWizard, BackGoesOneStepAndTheWaysOutReportTheirExit) {
    {
        Wizard w;
        w.goTo(SetupStep::signing);
        w.wizard->secondaryButton()->click();
        EXPECT_EQ(w.wizard->step(), SetupStep::preferences);
        w.wizard->secondaryButton()->click();
        EXPECT_EQ(w.wizard->step(), SetupStep::welcome);
        w.wizard->secondaryButton()->click(); // Skip
        w.goTo(SetupStep::done);
        w.wizard->primaryButton()->click(); // Close
        w.wizard->quickCreateTile()->click();
        w.wizard->newProjectTile()->click();
        EXPECT_EQ(w.exits, (QList<Exit>{Exit::close, Exit::close, Exit::quickCreate, Exit::newProject}));
    }
    {
        // Return presses the primary button, wherever the focus is.
        Wizard w;
        QApplication::setActiveWindow(w.wizard.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.wizard.get()));
        for (SetupStep expected : {SetupStep::preferences, SetupStep::signing, SetupStep::done}) {
            QTest::keyClick(w.wizard->secondaryButton(), Qt::Key_Return);
            EXPECT_EQ(w.wizard->step(), expected);
        }
        QTest::keyClick(w.wizard->quickCreateTile(), Qt::Key_Return);
        EXPECT_EQ(w.exits, QList<Exit>{Exit::close});
    }
}

// A fresh install: opening the wizard and walking through it writes no preference.
TEST(SetupWizard, ShowingThePreferencesWritesNothing) {
    Wizard w;
    w.goTo(SetupStep::done);
    for (const char* name : {Keys::appearance, Keys::defaultTemplate, Keys::defaultDestination})
        EXPECT_FALSE(w.stored(name).isValid()) << name;
    EXPECT_EQ(w.wizard->appearancePicker()->currentText(), QStringLiteral("System"));
    EXPECT_EQ(w.wizard->templatePicker()->currentText(), QStringLiteral("Default"));
    EXPECT_EQ(w.wizard->folderText()->fullText(), QStringLiteral("Ask each time"));
    EXPECT_TRUE(w.wizard->findChild<QWidget*>(QStringLiteral("updateSwitches")));
}

// As in Settings: the two pickers have one width, so their edges line up, whatever they show.
TEST(SetupWizard, ThePreferencePickersShareOneWidth) {
    Wizard w([](platform::UserDefaults& defaults) {
        defaults.setValue(key(Keys::defaultTemplate), QStringLiteral("builtin.professional"));
    });
    w.goTo(SetupStep::preferences);
    const SettingPicker& appearance = *w.wizard->appearancePicker();
    const SettingPicker& style = *w.wizard->templatePicker();
    EXPECT_EQ(appearance.width(), style.width());
    EXPECT_EQ(appearance.mapTo(w.wizard.get(), appearance.rect().topRight()).x(),
              style.mapTo(w.wizard.get(), style.rect().topRight()).x());
}

TEST(SetupWizard, AnUnknownStoredStyleStaysStoredAndHidesThePreviewUntilAStyleIsChosen) {
    Wizard w([](platform::UserDefaults& defaults) {
        defaults.setValue(key(Keys::defaultTemplate), QStringLiteral("deleted-user-template"));
    });
    w.goTo(SetupStep::preferences);
    SettingPicker* picker = w.wizard->templatePicker();
    EXPECT_EQ(picker->currentIndex(), -1);
    EXPECT_FALSE(w.wizard->previewRow()->isVisible());
    EXPECT_EQ(w.stored(Keys::defaultTemplate).toString(), QStringLiteral("deleted-user-template"));

    const int minimal = picker->findText(QStringLiteral("Minimal"));
    ASSERT_GE(minimal, 0);
    picker->setCurrentIndex(minimal);
    Q_EMIT picker->activated(minimal); // as the user's pick from the pop-up
    EXPECT_EQ(w.stored(Keys::defaultTemplate).toString(), QStringLiteral("builtin.minimal"));
    EXPECT_TRUE(w.wizard->previewRow()->isVisible());
    EXPECT_EQ(w.wizard->preview()->project().templateID,
              std::optional<QString>(QStringLiteral("builtin.minimal")));
}

TEST(SetupWizard, TheExportFolderRowShowsAndStoresTheChosenFolder) {
    const QString home = platform::UserFolders::home();
    for (const auto& [storedPath, shown] :
         {std::pair{QString(), QStringLiteral("Ask each time")},
          std::pair{QString(home + QStringLiteral("/Releases")), QStringLiteral("~/Releases")},
          std::pair{QStringLiteral("/srv/dmg"), QStringLiteral("/srv/dmg")}})
        EXPECT_EQ(SetupWizard::folderText(storedPath), shown);

    Wizard w;
    w.goTo(SetupStep::preferences);
    w.wizard->chooseFolderButton()->click(); // cancelled
    EXPECT_FALSE(w.stored(Keys::defaultDestination).isValid());
    w.chosenFolder = home + QStringLiteral("/Releases");
    w.wizard->chooseFolderButton()->click();
    EXPECT_EQ(w.stored(Keys::defaultDestination).toString(), home + QStringLiteral("/Releases"));
    EXPECT_EQ(w.wizard->folderText()->fullText(), QStringLiteral("~/Releases"));
    w.wizard->chooseFolderButton()->click();
    EXPECT_EQ(w.folderQuestions, (QList<std::optional<QString>>{std::nullopt, std::nullopt,
                                                                home + QStringLiteral("/Releases")}));
}

TEST(SetupWizard, TheSigningStepShowsTheNewestCheckAndChecksAgainOnRequest) {
    Wizard w;
    w.waitForRows(); // started when first shown, on the first step
    w.goTo(SetupStep::signing);
    EXPECT_FALSE(w.wizard->checkingRow()->isVisible());
    ASSERT_EQ(w.wizard->checklist()->items().size(), 4);
    EXPECT_EQ(w.wizard->checklist()->items()[3].detail, QStringLiteral("Not set up yet."));
    EXPECT_EQ(w.checks->load(), 1);

    w.wizard->checkAgainButton()->click();
    EXPECT_TRUE(w.wizard->checkingRow()->isVisible()) << "the rows go at once";
    EXPECT_FALSE(w.wizard->checklist()->isVisible());
    w.waitForRows();
    EXPECT_TRUE(w.wizard->checklist()->isVisible());
    EXPECT_EQ(w.checks->load(), 2);

    // The credentials sheet: nothing runs until it has stored a profile; the rows then stay until
    // the new answer, the new profile shown as being checked meanwhile.
    w.wizard->setUpNotarizationButton()->click();
    ASSERT_EQ(w.sheets.size(), 1);
    EXPECT_EQ(w.checks->load(), 2);
    *w.holdProfileTests = true;
    w.defaults.setValue(key(Keys::notaryKeychainProfile), QStringLiteral("Ship"));
    EXPECT_EQ(w.wizard->checklist()->items()[3].detail, QStringLiteral("Not checked."));
    w.sheets.front()(true);
    EXPECT_FALSE(w.wizard->checkingRow()->isVisible());
    EXPECT_EQ(w.wizard->checklist()->items()[3].detail, QStringLiteral("Checking notary profile “Ship”…"));
    QTest::qWait(50);
    EXPECT_EQ(w.wizard->checklist()->items()[3].detail, QStringLiteral("Checking notary profile “Ship”…"));
    w.profileGate->release();
    QTRY_COMPARE(w.wizard->checklist()->items()[3].detail, QStringLiteral("Notary profile “Ship”."));
    EXPECT_EQ(w.checks->load(), 3);

    w.wizard->findChild<LinkButton*>()->click();
    EXPECT_EQ(w.links, QStringList{QString::fromLatin1(SetupWizard::kDeveloperIDURL)});
}

} // namespace
} // namespace vantle
