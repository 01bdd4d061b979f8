// Saves the Validation page as PNGs for a person to look at, in one appearance:
// validation_shot <folder> <light|dark>. Run under a real X server (xvfb-run). The empty page is
// the application's own; the running, passed, failed and cancelled pages get a scripted
// validator, so no image has to be made.
#include "Application/VantleApp.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/Shell/MainWindow.h"
#include "Features/Validation/ValidationView.h"
#include "PictureProgram.h"
#include "Platform/CancellationError.h"

#include <QThread>
#include <QTimer>

namespace {

using vantle::CheckItem;
using vantle::CheckStatus;
using Report = vantle::DMGValidator::Report;

// Seven checks pass, two warn and none fails, so the picture also shows how warnings look in a
// report without failures.
Report passedReport() {
    Report report;
    report.items = {
        CheckItem::make("Image format", CheckStatus::pass, "UDZO UDIF zlib-compressed"),
        CheckItem::make("Checksum", CheckStatus::pass, "The image data is intact."),
        CheckItem::make("Mount", CheckStatus::pass, "Opens without errors."),
        CheckItem::make("Application", CheckStatus::pass, "Notes.app — com.example.notes"),
        CheckItem::make("App signature", CheckStatus::warning, "The app is not signed.",
                        "Unsigned apps are blocked by Gatekeeper when downloaded."),
        CheckItem::make("Applications link", CheckStatus::pass, "“Applications” → /Applications"),
        CheckItem::make("Finder layout", CheckStatus::pass, "Icon view with 2 positioned items."),
        CheckItem::make("Background", CheckStatus::pass, "Background picture present."),
        CheckItem::make("DMG: Code signature", CheckStatus::warning, "The disk image is not signed."),
    };
    return report;
}

// A single failure, the missing app, stands among two passes, two warnings and two notes, so all
// four statuses appear in one picture.
Report failedReport() {
    Report report;
    report.items = {
        CheckItem::make("Image format", CheckStatus::pass, "RAW* raw read-only"),
        CheckItem::make("Checksum", CheckStatus::info,
                        "A raw image carries no checksum; there is nothing to verify."),
        CheckItem::make("Mount", CheckStatus::pass, "Opens without errors."),
        CheckItem::make("Application", CheckStatus::fail, "No .app found in the disk image."),
        CheckItem::make("Applications link", CheckStatus::warning, "Missing.",
                        "Without it users cannot drag the app straight into Applications."),
        CheckItem::make("Finder layout", CheckStatus::warning,
                        "No saved window layout; Finder will use its defaults."),
        CheckItem::make("Background", CheckStatus::info, "No background picture."),
    };
    return report;
}

} // namespace

// The start window supplies the empty page, and four separate views supply the other states. All
// four validations are started before the event loop runs, and a single timer then saves every
// picture and quits.
int main(int argc, char** argv) {
    PictureProgram program(argc, argv);
    if (!program.hasArguments())
        return 2;

    vantle::VantleApp app;
    vantle::MainWindow& start = app.startWindow();
    start.show();
    start.workspace().setSelection(vantle::SidebarItem::validation);

    // One workspace serves all four views. It lives on main()'s stack, so it outlasts the event
    // loop in which they are shown.
    vantle::WorkspaceState workspace(vantle::SidebarItem::validation);
    // Only a path to display: the scripted validators below ignore it, so no file has to exist
    // there.
    const QString dmg = QStringLiteral("/home/me/Projects/Notes/Build/Notes 2.1 Installer.dmg");
    // Builds a top-level view around the given validator, which is moved into it. The view has no
    // parent and is not deleted here, so it stays until the process ends.
    const auto page = [&](vantle::ValidationState::Validate validate) {
        auto* view = new vantle::ValidationView(nullptr, workspace, std::move(validate));
        view->resize(1000, 760);
        view->show();
        return view;
    };
    // Reports one step and then sleeps in slices of 20 ms until sleepFor() returns false, which
    // keeps the page in its running state for the picture. The loop has no other way out, so it
    // must not run on the main thread: the lines that cancel it would never be reached.
    auto* running = page([](const QString&, const std::optional<QString>&,
                            const vantle::DMGValidator::ProgressHandler& progress,
                            const vantle::CancellationToken& token) {
        progress(QStringLiteral("Mounting read-only…"));
        while (token.sleepFor(std::chrono::milliseconds(20))) {
        }
        return Report();
    });
    auto* passed = page([](auto&&...) { return passedReport(); });
    auto* failed = page([](auto&&...) { return failedReport(); });
    // The return type has to be written out. The body only throws, so it would be deduced as void,
    // which does not fit a validator that returns a Report.
    auto* cancelled = page([](auto&&...) -> Report { throw vantle::CancellationError(); });
    for (vantle::ValidationView* view : {running, passed, failed})
        view->validate(dmg);
    // The validator throws CancellationError by itself, so the run ends as cancelled even if it
    // gets there before cancel() is called.
    cancelled->state().choose(dmg);
    cancelled->validate(dmg);
    cancelled->state().cancel();

    // Half a second lets the three short validations finish and show their results while the
    // running one is still looping.
    QTimer::singleShot(500, [&] {
        program.save(start, "validation-empty");
        program.save(*running, "validation-running");
        program.save(*passed, "validation-passed");
        program.save(*failed, "validation-failed");
        program.save(*cancelled, "validation-cancelled");
        // Comes after the pictures, since cancelling earlier would change the running page. It
        // ends the validator's loop before the application quits.
        running->state().cancel();
        QApplication::quit();
    });
    return QApplication::exec();
}
