// Saves the notarization credentials sheet as PNGs for a person to look at, in one appearance:
// notary_sheet_shot <folder> <light|dark>. Run under a real X server (xvfb-run). The running and
// failed sheets get a scripted store, so no notary service is needed.
#include "DMGEngine/ProcessError.h"
#include "DMGEngine/ProcessResult.h"
#include "DesignSystem/DSButton.h"
#include "Features/Signing/NotarySetupSheet.h"
#include "PictureProgram.h"
#include "Platform/UserDefaults.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>

namespace {

using vantle::NotarySetupSheet;

// Enters text the way a user would: setText alone changes the field but does not emit textEdited,
// so the signal is sent by hand for code that listens to it. A name that matches no field changes
// nothing and gives no error, so it must equal the field's accessible name exactly.
void type(NotarySetupSheet& sheet, const QString& name, const QString& text) {
    for (QLineEdit* edit : sheet.findChildren<QLineEdit*>()) {
        if (edit->accessibleName() == name) {
            edit->setText(text);
            Q_EMIT edit->textEdited(text);
        }
    }
}

// Selects the second entry, index 1. A change of index from code does not emit activated, which Qt
// keeps for a user's choice, so it is emitted here too.
void chooseAPIKey(NotarySetupSheet& sheet) {
    auto* method = sheet.findChild<QComboBox*>();
    method->setCurrentIndex(1);
    Q_EMIT method->activated(1);
}

void fill(NotarySetupSheet& sheet) {
    chooseAPIKey(sheet);
    type(sheet, QStringLiteral("Profile name"), QStringLiteral("Tolvane Notary"));
    type(sheet, QStringLiteral("Key file (.p8)"), QStringLiteral("/home/me/Keys/AuthKey_2X9R4HXF34.p8"));
    type(sheet, QStringLiteral("Key ID"), QStringLiteral("2X9R4HXF34"));
    type(sheet, QStringLiteral("Issuer ID (team keys)"),
         QStringLiteral("69a6de70-03db-47e3-e053-5b8c7c11a4d1"));
}

// Finds the button by its label, so a changed label means no click and no save.
void pressSave(NotarySetupSheet& sheet) {
    for (vantle::DSButton* button : sheet.findChildren<vantle::DSButton*>()) {
        if (button->label() == QStringLiteral("Save Credentials"))
            button->click();
    }
}

} // namespace

int main(int argc, char** argv) {
    PictureProgram program(argc, argv);
    if (!program.hasArguments())
        return 2;
    QTemporaryDir folder;
    // Settings live in the temporary folder, which is declared first and so is removed only after
    // this object is gone.
    vantle::platform::UserDefaults defaults(folder.filePath(QStringLiteral("Vantle.conf")));
    defaults.setValue(QString::fromLatin1(vantle::platform::UserDefaultKeys::notaryKeychainProfile),
                      QStringLiteral("Vantle"));

    const auto sheet = [&](NotarySetupSheet::Services services = NotarySetupSheet::Services()) {
        auto* made = new NotarySetupSheet(defaults, {}, nullptr, std::move(services));
        made->show();
        return made;
    };

    NotarySetupSheet* appleID = sheet();
    program.save(*appleID, QStringLiteral("notary-sheet-appleid"));

    NotarySetupSheet* empty = sheet();
    chooseAPIKey(*empty);
    program.save(*empty, QStringLiteral("notary-sheet-empty"));

    NotarySetupSheet* filled = sheet();
    fill(*filled);
    program.save(*filled, QStringLiteral("notary-sheet-filled"));

    // A store nobody stops (leaving the sheet does not), held until its picture is taken.
    static std::atomic<bool> pictured = false;
    NotarySetupSheet::Services holding;
    // The sheet has to run this away from the main thread: pictured is set further down in main,
    // so a call on that thread would wait forever.
    holding.store = [](const QString&, const vantle::Notarization::Credentials&,
                       const vantle::CancellationToken&) {
        while (!pictured)
            QThread::msleep(20);
    };
    NotarySetupSheet* running = sheet(holding);
    fill(*running);
    pressSave(*running);
    program.save(*running, QStringLiteral("notary-sheet-running"));
    // The sheet is dismissed before the store is let go, so the store returns only after the
    // picture is saved and the sheet rejected.
    running->reject();
    pictured = true;

    NotarySetupSheet::Services failing;
    // Fails at once by throwing, with the status and error text the sheet's message comes from; no
    // process is started.
    failing.store = [](const QString&, const vantle::Notarization::Credentials&,
                       const vantle::CancellationToken&) {
        vantle::ProcessResult result;
        result.status = 1;
        result.stderr =
            QStringLiteral("Error: HTTP status code: 401. Unable to authenticate. The key ID, issuer "
                           "or key file does not match an App Store Connect API key.\n");
        throw vantle::ProcessError::fromResult(QStringLiteral("/usr/bin/xcrun"), result);
    };
    NotarySetupSheet* failed = sheet(failing);
    fill(*failed);
    pressSave(*failed);
    // Gives the failure up to 200 turns of 10 ms, about 2 seconds, to reach the sheet. qWait keeps
    // events running meanwhile; after the limit the picture is taken in whatever state the sheet
    // is in.
    for (int turn = 0; turn < 200 && failed->state().working(); ++turn)
        QTest::qWait(10);
    program.save(*failed, QStringLiteral("notary-sheet-failed"));
    return 0;
}
