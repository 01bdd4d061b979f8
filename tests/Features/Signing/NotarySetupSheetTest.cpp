#include "Features/Signing/NotarySetupSheet.h"

#include "DesignSystem/DSButton.h"
#include "DesignSystem/DSLabel.h"
#include "Features/Signing/NotarySetupState.h"
#include "Platform/UserDefaults.h"
#include "Services/RecordingTools.h"
#include "Support/AccessibleText.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <gtest/gtest.h>

namespace vantle {
namespace {

using platform::UserDefaultKeys::notaryKeychainProfile;
using test::RecordingTools;

// A sheet over its own settings file, with the answers of the callback it was given.
struct Sheet {
    QTemporaryDir folder;
    platform::UserDefaults defaults{folder.filePath(QStringLiteral("Vantle.conf"))};
    QList<bool> answers;
    std::optional<QString> chosenKeyFile;
    const QString storedProfile;
    // The available height of the screen the sheet opens on.
    const int screenHeight;
    // The sheet reads the stored name when it is made, so it is stored before.
    const bool stored = [this] {
        if (!storedProfile.isEmpty())
            defaults.setValue(QString::fromLatin1(notaryKeychainProfile), storedProfile);
        return true;
    }();
    NotarySetupSheet sheet{defaults,
                           [this](bool saved) { answers.append(saved); },
                           nullptr,
                           {[this](QWidget*) { return chosenKeyFile; }, NotarySetupState::defaultStore(),
                            NotarySetupState::defaultValidate(),
                            [this](const QWidget&) { return screenHeight; }}};

    explicit Sheet(const QString& profile = {}, int screen = 1200)
        : storedProfile(profile), screenHeight(screen) {
        sheet.show();
    }

    QString profile() const { return defaults.stringValue(QString::fromLatin1(notaryKeychainProfile)); }

    QLineEdit* field(const char* name) const {
        for (QLineEdit* edit : sheet.findChildren<QLineEdit*>()) {
            if (edit->accessibleName() == QString::fromUtf8(name) && edit->isVisibleTo(&sheet))
                return edit;
        }
        ADD_FAILURE() << "no visible field " << name;
        return nullptr;
    }
    DSButton* button(const char* label) const {
        for (DSButton* button : sheet.findChildren<DSButton*>()) {
            if (button->label() == QString::fromUtf8(label))
                return button;
        }
        ADD_FAILURE() << "no button " << label;
        return nullptr;
    }
    void type(const char* name, const QString& text) const {
        QLineEdit* edit = field(name);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    void chooseMethod(int index) const {
        auto* method = sheet.findChild<QComboBox*>();
        method->setCurrentIndex(index);
        Q_EMIT method->activated(index);
    }
    void chooseAPIKey() const { chooseMethod(1); }
    void fillAPIKey() {
        chooseAPIKey();
        type("Profile name", QStringLiteral("Team Key"));
        chosenKeyFile = QStringLiteral("/keys/AuthKey_ABC123.p8");
        button("Choose…")->click();
        type("Key ID", QStringLiteral("ABC123"));
        type("Issuer ID (team keys)", QStringLiteral("69a6de70-03db-47e3-e053-5b8c7c11a4d1"));
    }
    // The text under the form, empty while none is shown.
    QString errorText() const {
        const auto* label = sheet.findChild<DSLabel*>(QStringLiteral("error"));
        return label && label->isVisibleTo(&sheet) ? label->fullText() : QString();
    }
    bool waitUntilIdle() const {
        return QTest::qWaitFor([this] { return !sheet.state().working(); }, 10000);
    }
};

const QStringList kStoreCommand{"notarytool",
                                "store-credentials",
                                "Team Key",
                                "--key",
                                "/keys/AuthKey_ABC123.p8",
                                "--key-id",
                                "ABC123",
                                "--issuer",
                                "69a6de70-03db-47e3-e053-5b8c7c11a4d1"};

TEST(NotarySetupSheet, SavingAnAPIKeyStoresTheProfileNameAndCallsBackTrue) {
    RecordingTools tools;
    tools.add(QStringLiteral("xcrun"), {RecordingTools::rule({"store-credentials"}, 0)});
    Sheet sheet(QStringLiteral("Old"));
    sheet.fillAPIKey();
    ASSERT_TRUE(sheet.button("Save Credentials")->isEnabled());

    sheet.button("Save Credentials")->click();
    EXPECT_FALSE(sheet.button("Save Credentials")->isEnabled());
    ASSERT_TRUE(sheet.waitUntilIdle());

    // The key's path reaches the tool, never its contents.
    EXPECT_EQ(tools.runs("xcrun"), QList<QStringList>{kStoreCommand});
    EXPECT_EQ(sheet.profile(), "Team Key");
    EXPECT_EQ(sheet.answers, QList<bool>{true});
    EXPECT_EQ(sheet.sheet.result(), QDialog::Accepted);
    EXPECT_FALSE(sheet.sheet.isVisible());
}

TEST(NotarySetupSheet, AFailingStoreKeepsTheSettingAndShowsTheError) {
    RecordingTools tools;
    tools.add(
        QStringLiteral("xcrun"),
        {RecordingTools::rule({"store-credentials"}, 1, {},
                              QStringLiteral("Error: HTTP status code: 401. Unable to authenticate.\n"))});
    Sheet sheet(QStringLiteral("Old"));
    sheet.fillAPIKey();
    sheet.button("Save Credentials")->click();
    ASSERT_TRUE(sheet.waitUntilIdle());

    EXPECT_EQ(sheet.profile(), "Old");
    EXPECT_TRUE(sheet.answers.isEmpty());
    EXPECT_TRUE(sheet.sheet.isVisible());
    EXPECT_EQ(sheet.errorText(),
              "xcrun failed (exit code 1): Error: HTTP status code: 401. Unable to authenticate.");
    // Everything typed stays for a second try.
    EXPECT_EQ(sheet.field("Key ID")->text(), "ABC123");
    EXPECT_TRUE(sheet.button("Save Credentials")->isEnabled());
}

// A 700-point screen has less room than the form and an error need: the sheet stays on it, the
// form scrolls to the error, and the buttons stay in view under it.
TEST(NotarySetupSheet, OnASmallScreenTheFormScrollsAndTheButtonsStay) {
    RecordingTools tools;
    tools.add(
        QStringLiteral("xcrun"),
        {RecordingTools::rule({"store-credentials"}, 1, {},
                              QStringLiteral("Error: HTTP status code: 401. Unable to authenticate. The "
                                             "key ID, issuer or key file does not match a key.\n"))});
    Sheet sheet({}, 700);
    sheet.fillAPIKey();
    sheet.button("Save Credentials")->click();
    ASSERT_TRUE(sheet.waitUntilIdle());
    ASSERT_FALSE(sheet.errorText().isEmpty());
    QTest::qWait(20);

    QScrollArea* form = sheet.sheet.formArea();
    ASSERT_GT(form->widget()->height(), form->viewport()->height()) << "the screen has room for everything";
    EXPECT_LE(sheet.sheet.height(), 700 - 40); // a title bar's room left
    EXPECT_TRUE(sheet.sheet.rect().contains(sheet.sheet.buttonRow()->geometry()));
    for (const char* label : {"Cancel", "Save Credentials"})
        EXPECT_TRUE(sheet.button(label)->isVisible()) << label;
    const auto* error = sheet.sheet.findChild<DSLabel*>(QStringLiteral("error"));
    const QRect errorInView(error->mapTo(form->viewport(), QPoint(0, 0)), error->size());
    EXPECT_TRUE(form->viewport()->rect().contains(errorInView));
}

// Cancel, Escape and closing the window close the sheet at once, but the tool may store the
// credentials all the same: the stored profile is then the one in use, and the caller hears so.
TEST(NotarySetupSheet, LeavingDuringARunningStoreStillAdoptsWhatItStores) {
    const std::function<void(Sheet&)> leaves[] = {
        [](Sheet& sheet) { sheet.button("Cancel")->click(); },
        [](Sheet& sheet) { QTest::keyClick(&sheet.sheet, Qt::Key_Escape); },
        [](Sheet& sheet) { sheet.sheet.close(); },
    };
    for (const auto& leave : leaves) {
        RecordingTools tools;
        tools.add(QStringLiteral("xcrun"), {RecordingTools::rule({"store-credentials"}, 0, {}, {}, 1500)});
        Sheet sheet(QStringLiteral("Old"));
        sheet.fillAPIKey();
        sheet.button("Save Credentials")->click();
        ASSERT_TRUE(sheet.sheet.state().working());
        ASSERT_TRUE(QTest::qWaitFor([&] { return tools.runs("xcrun").size() == 1; }, 10000));

        leave(sheet);
        EXPECT_FALSE(sheet.sheet.isVisible());
        EXPECT_EQ(sheet.sheet.result(), QDialog::Rejected);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet.answers.isEmpty(); }, 10000));

        EXPECT_EQ(sheet.profile(), "Team Key");
        EXPECT_EQ(sheet.answers, QList<bool>{true});
        // The closed sheet stays closed as it was left.
        EXPECT_FALSE(sheet.sheet.isVisible());
        EXPECT_EQ(sheet.sheet.result(), QDialog::Rejected);
        EXPECT_EQ(tools.runs("xcrun"), QList<QStringList>{kStoreCommand});
    }
}

// The sheet the pages open deletes itself when closed, long before the tool ends.
TEST(NotarySetupSheet, ASheetGoneBeforeItsStoreEndsStillReportsTheStoredProfile) {
    QTemporaryDir folder;
    platform::UserDefaults defaults(folder.filePath(QStringLiteral("Vantle.conf")));
    defaults.setValue(QString::fromLatin1(notaryKeychainProfile), QStringLiteral("Old"));
    QWidget page;
    std::atomic<bool> release = false;
    NotarySetupSheet::Services services;
    services.store = [&](const QString&, const Notarization::Credentials&, const CancellationToken&) {
        while (!release)
            QThread::msleep(5);
    };
    // A failed assertion below must not leave the store waiting for ever.
    const auto releaseOnExit = qScopeGuard([&] {
        release = true;
        QThreadPool::globalInstance()->waitForDone();
    });
    QList<bool> answers;
    const QPointer<NotarySetupSheet> sheet = new NotarySetupSheet(
        defaults, [&](bool saved) { answers.append(saved); }, &page, services);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    sheet->state().name = QStringLiteral("Team Key");
    sheet->state().keyPath = QStringLiteral("/keys/AuthKey_ABC123.p8");
    sheet->state().keyID = QStringLiteral("ABC123");
    sheet->state().save();
    ASSERT_TRUE(sheet->state().working());

    sheet->reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.isNull(); }, 10000));
    release = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.isEmpty(); }, 10000));
    EXPECT_EQ(answers, QList<bool>{true});
    EXPECT_EQ(defaults.stringValue(QString::fromLatin1(notaryKeychainProfile)), "Team Key");
}

// A screen reader or voice control sets a field's text through the accessibility interface, which
// emits no textEdited: the sheet follows the text all the same, and what reaches the tool is that
// text.
TEST(NotarySetupSheet, TextSetThroughTheAccessibilityInterfaceIsTakenAsTyped) {
    RecordingTools tools;
    tools.add(QStringLiteral("xcrun"), {RecordingTools::rule({"store-credentials"}, 0)});
    Sheet sheet;
    sheet.chooseAPIKey();
    ASSERT_FALSE(sheet.button("Use")->isEnabled());
    test::setTextAccessibly(*sheet.field("Existing profile name"), QStringLiteral("Team"));
    EXPECT_TRUE(sheet.button("Use")->isEnabled());

    EXPECT_FALSE(sheet.button("Save Credentials")->isEnabled());
    const std::pair<const char*, QString> fields[] = {
        {"Profile name", QStringLiteral("Team Key")},
        {"Key file (.p8)", QStringLiteral("/keys/AuthKey_ABC123.p8")},
        {"Key ID", QStringLiteral("ABC123")},
        {"Issuer ID (team keys)", QStringLiteral("69a6de70-03db-47e3-e053-5b8c7c11a4d1")},
    };
    for (const auto& [name, text] : fields)
        test::setTextAccessibly(*sheet.field(name), text);
    ASSERT_TRUE(sheet.button("Save Credentials")->isEnabled());
    sheet.button("Save Credentials")->click();
    ASSERT_TRUE(sheet.waitUntilIdle());
    EXPECT_EQ(tools.runs("xcrun"), QList<QStringList>{kStoreCommand});
    EXPECT_EQ(sheet.profile(), "Team Key");
}

// No public interface takes an Apple ID: the sheet says so under that method and runs nothing.
TEST(NotarySetupSheet, TheAppleIDMethodSaysItIsUnavailableAndRunsNothing) {
    RecordingTools tools;
    tools.add(QStringLiteral("xcrun"));
    Sheet sheet;
    // A new sheet starts on the API key, the method that can work here.
    EXPECT_EQ(sheet.sheet.state().method, NotarySetupMethod::apiKey);
    sheet.chooseMethod(0);
    sheet.sheet.state().appleID = QStringLiteral("me@example.com");
    sheet.sheet.state().teamID = QStringLiteral("AB12CD34EF");
    sheet.sheet.state().password = QStringLiteral("abcd-efgh-ijkl-mnop");

    bool lineShown = false;
    for (DSLabel* label : sheet.sheet.findChildren<DSLabel*>())
        lineShown = lineShown || (label->isVisibleTo(&sheet.sheet) &&
                                  label->fullText() == NotarySetupState::appleIDUnavailable());
    EXPECT_TRUE(lineShown);
    EXPECT_FALSE(sheet.button("Save Credentials")->isEnabled());
    sheet.sheet.state().save();
    QTest::qWait(100);
    EXPECT_FALSE(sheet.sheet.state().working());
    EXPECT_TRUE(tools.runs("xcrun").isEmpty());
    EXPECT_TRUE(sheet.answers.isEmpty());
}

TEST(NotarySetupSheet, UsingAnExistingProfileChecksItFirst) {
    RecordingTools tools;
    tools.add(QStringLiteral("xcrun"),
              {RecordingTools::rule({"history", "Missing"}, 1, {},
                                    QStringLiteral("Error: no credentials are stored\n")),
               RecordingTools::rule({"history"}, 0, QStringLiteral("{\"history\":[]}"))});
    Sheet sheet(QStringLiteral("Old"));
    // The stored name is offered; the new-credentials name starts as "Vantle".
    EXPECT_EQ(sheet.field("Existing profile name")->text(), "Old");
    EXPECT_EQ(sheet.field("Profile name")->text(), "Vantle");
    EXPECT_TRUE(sheet.button("Use")->isEnabled());

    sheet.type("Existing profile name", QStringLiteral("Missing"));
    sheet.button("Use")->click();
    ASSERT_TRUE(sheet.waitUntilIdle());
    EXPECT_EQ(sheet.errorText(), "xcrun failed (exit code 1): Error: no credentials are stored");
    EXPECT_EQ(sheet.profile(), "Old");

    sheet.type("Existing profile name", QStringLiteral("Team"));
    sheet.button("Use")->click();
    ASSERT_TRUE(sheet.waitUntilIdle());
    EXPECT_EQ(sheet.profile(), "Team");
    EXPECT_EQ(sheet.answers, QList<bool>{true});
    EXPECT_EQ(tools.runs("xcrun").last(), (QStringList{"notarytool", "history", "--keychain-profile", "Team",
                                                       "--output-format", "json"}));
}

// The caller may close its page when it hears of the success, taking the sheet with it.
TEST(NotarySetupSheet, ACallerThatClosesItsPageOnSuccessTakesTheSheetWithIt) {
    QTemporaryDir folder;
    platform::UserDefaults defaults(folder.filePath(QStringLiteral("Vantle.conf")));
    auto* page = new QWidget;
    QPointer<NotarySetupSheet> sheet;
    NotarySetupSheet::Services services;
    services.validate = [](const QString&, const CancellationToken&) { return std::exception_ptr(); };
    sheet = new NotarySetupSheet(
        defaults, [&](bool) { delete page; }, page, services);
    sheet->state().existing = QStringLiteral("Team");
    sheet->state().useExisting();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.isNull(); }, 10000));
    EXPECT_EQ(defaults.stringValue(QString::fromLatin1(notaryKeychainProfile)), "Team");
}

} // namespace
} // namespace vantle
