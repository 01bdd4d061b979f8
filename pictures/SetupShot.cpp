// Saves the first-launch setup wizard as PNGs for a person to look at, in one appearance:
// setup_shot <folder> <light|dark>. Run under a real X server (xvfb-run). Every step is saved;
// the signing step while checking, with tools missing and untested rows, while a profile just set
// up is being checked and with everything in place (scripted checks), and the preferences with a
// long user style and export folder.
#include "Application/VantleApp.h"
#include "DesignSystem/DSButton.h"
#include "Features/Setup/SetupWizard.h"
#include "Features/Shell/UpdatePreferences.h"
#include "Models/DesignTemplate.h"
#include "Persistence/TemplateLibrary.h"
#include "PictureProgram.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserFolders.h"

#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

namespace {

using vantle::EnvironmentChecks;
using vantle::SetupStep;
using vantle::SetupWizard;
using vantle::SigningIdentityListing;

// The answers of one scripted check.
struct Machine {
    // The defaults describe a machine where the tools are found, the profile works and answers
    // come without delay; each scenario changes just what it needs.
    bool diskImageTool = true;
    bool notaryTool = true;
    SigningIdentityListing identities;
    bool profileWorks = true;
    int delayMilliseconds = 0;
    int profileDelayMilliseconds = 0;

    // Each probe holds its own copy of the Machine, so it stays valid when the original changes or
    // goes away while a check is still running.
    EnvironmentChecks::Probes probes() const {
        EnvironmentChecks::Probes probes;
        probes.findDiskImageTool = [machine = *this] {
            QThread::msleep(machine.delayMilliseconds);
            // An empty path is the answer for a tool that was not found.
            return machine.diskImageTool ? QStringLiteral("/usr/libexec/vantle/hdiutil") : QString();
        };
        probes.findNotaryTool = [machine = *this](const vantle::CancellationToken&) {
            return machine.notaryTool;
        };
        probes.listIdentities = [machine = *this](const vantle::CancellationToken&) {
            return machine.identities;
        };
        // The profile's name is ignored: the scripted answer is the same for any profile, after
        // its own delay.
        probes.testProfile = [machine = *this](const QString&, const vantle::CancellationToken&) {
            QThread::msleep(machine.profileDelayMilliseconds);
            return machine.profileWorks;
        };
        return probes;
    }
};

} // namespace

int main(int argc, char** argv) {
    PictureProgram program(argc, argv);
    if (!program.hasArguments())
        return 2;
    vantle::VantleApp app;
    vantle::platform::UserDefaults& defaults = vantle::platform::UserDefaults::standard();
    QTemporaryDir templatesFolder;
    vantle::TemplateLibrary templates(templatesFolder.path());
    vantle::DMGProject project;
    vantle::DesignTemplate::dark().apply(project);
    PictureProgram::require(templates.save(vantle::DesignTemplate::fromProject(
        project, QStringLiteral("Tolvane Studio Night Edition for the Long Release Train of Winter"),
        QStringLiteral("Our dark installer, with the badge of the winter release and a long summary that "
                       "goes on to a second line."))));

    // Builds and shows a wizard over the shared templates and defaults, so settings written before
    // the call are there from its start. It has no parent; the caller deletes it.
    const auto wizard = [&](const Machine& machine) {
        SetupWizard::Outside outside;
        outside.probes = machine.probes();
        // The credentials sheet stores a profile at once.
        outside.showNotarySheet = [&defaults](QWidget*, std::function<void(bool)> done) {
            // The profile is stored before done is called, so whatever done starts can already
            // read it.
            defaults.setValue(QStringLiteral("notaryKeychainProfile"), QStringLiteral("Tolvane Notary"));
            done(true);
        };
        outside.updatePreferences = [&](QWidget* parent) {
            return new vantle::UpdatePreferences(app.updater(), parent);
        };
        auto* shown = new SetupWizard(templates, defaults, std::move(outside));
        shown->resize(SetupWizard::kWidth, SetupWizard::kHeight);
        shown->show();
        return shown;
    };
    // Moves forward by clicking the primary button. The target must lie ahead and each click must
    // be able to advance, or the loop never ends.
    const auto goTo = [](SetupWizard& shown, SetupStep step) {
        while (shown.step() != step)
            shown.primaryButton()->click();
    };
    // The step's fade and the scripted checks finish in the event loop.
    const auto settle = [] {
        QEventLoop loop;
        QTimer::singleShot(400, &loop, &QEventLoop::quit);
        loop.exec();
    };
    // Lets 400 ms of events pass, then PictureProgram::save may wait up to 2 more seconds for
    // motions. A check meant to be seen running must therefore last longer than about 2.4 seconds.
    const auto save = [&](SetupWizard& shown, const char* name) {
        settle();
        program.save(shown, QLatin1String(name));
    };

    Machine missing;
    missing.diskImageTool = false;
    missing.notaryTool = false;
    // A listing that failed with a message, as opposed to one that found no identities.
    missing.identities = SigningIdentityListing::failedWith(
        QStringLiteral("security failed (exit code 1): the identities folder could not be read."));
    Machine good;
    good.identities = SigningIdentityListing::found(
        {{QStringLiteral("0123456789ABCDEF0123456789ABCDEF01234567"),
          QStringLiteral(
              "Developer ID Application: Tolvane Software Studio of Northern Europe (K2QXH7W9RA)")}});

    // Queued so that the scenes run once exec below has started. Capturing locals by reference is
    // fine because main stays in exec until the last scene calls exit.
    QTimer::singleShot(0, [&] {
        SetupWizard* fresh = wizard(good);
        save(*fresh, "setup-1-welcome");
        goTo(*fresh, SetupStep::preferences);
        save(*fresh, "setup-2-preferences");
        // Passes the signing step without a picture; that step gets its own scenes below.
        goTo(*fresh, SetupStep::done);
        save(*fresh, "setup-4-done");
        delete fresh;

        // front() relies on the template saved above, whose failure would already have stopped the
        // program.
        defaults.setValue(QStringLiteral("defaultTemplate"), templates.userTemplates().front().id);
        defaults.setValue(
            QStringLiteral("defaultDestination"),
            QString(vantle::platform::UserFolders::home() +
                    QStringLiteral("/Projects/Tolvane/Releases/Winter Release Train/Disk Images/Final")));
        SetupWizard* full = wizard(good);
        goTo(*full, SetupStep::preferences);
        save(*full, "setup-2-preferences-long");
        defaults.setValue(QStringLiteral("notaryKeychainProfile"), QStringLiteral("Tolvane Notary"));
        goTo(*full, SetupStep::signing);
        // The profile was stored after this wizard was made, so the checks are asked for again
        // before the picture.
        full->checkAgainButton()->click();
        save(*full, "setup-3-signing-good");
        delete full;

        // An id that no saved template has, to show how the preferences step deals with a choice
        // that is gone. The long export folder from the previous scene is still set.
        defaults.setValue(QStringLiteral("defaultTemplate"), QStringLiteral("deleted-user-template"));
        SetupWizard* broken = wizard(missing);
        goTo(*broken, SetupStep::preferences);
        save(*broken, "setup-2-preferences-unknown-style");
        goTo(*broken, SetupStep::signing);
        save(*broken, "setup-3-signing-missing");
        delete broken;

        // A profile just stored by the credentials sheet, while the check it started runs.
        defaults.remove(QStringLiteral("notaryKeychainProfile"));
        Machine slowProfile = good;
        // Three seconds outlast the roughly 2.4 that save can take, so the picture comes before
        // the profile's answer.
        slowProfile.profileDelayMilliseconds = 3000;
        SetupWizard* storing = wizard(slowProfile);
        goTo(*storing, SetupStep::signing);
        // Lets the checks of the step finish first, so that the one pictured is the one the click
        // starts.
        settle();
        storing->setUpNotarizationButton()->click();
        save(*storing, "setup-3-signing-profile-being-checked");
        delete storing;

        Machine slow = good;
        // Holds back the disk image tool's answer for 5 seconds, well past the moment of the
        // picture. The wizard is then deleted without waiting for it.
        slow.delayMilliseconds = 5000;
        SetupWizard* checking = wizard(slow);
        goTo(*checking, SetupStep::signing);
        save(*checking, "setup-3-signing-checking");
        delete checking;
        QApplication::exit(0);
    });
    return QApplication::exec();
}
