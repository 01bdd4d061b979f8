// Saves the Signing & Notarization page as PNGs for a person to look at, in one appearance:
// signing_shot <folder> <light|dark>. Run under a real X server (xvfb-run). The page without a
// project is the application's own; the others sit over document windows whose tools are small
// scripts (a stapling that takes its time, a signing that fails, a notarization Apple accepts).
#include "Application/VantleApp.h"
#include "Components/LogView.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/Shell/MainWindow.h"
#include "Features/Signing/SigningJobs.h"
#include "Features/Signing/SigningView.h"
#include "PictureProgram.h"
#include "Platform/UserDefaults.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

namespace {

// Both branches write to standard error and exit 1. A call with --sign among its arguments fails
// after two lines of output; any other call reports that the file has no signature.
const char kCodesign[] = R"sh(#!/bin/sh
case "$*" in
  *--sign*) echo "Notes Installer.dmg: replacing existing signature" >&2
            echo "Notes Installer.dmg: the timestamp service is not available" >&2; exit 1;;
  *) echo "code object is not signed at all" >&2; exit 1;;
esac
)sh";

// The shell takes the first pattern that matches the joined arguments, so the Slow.dmg case must
// stand before the general staple case or it would never sleep. For "stapler staple <path>", $3 is
// the path. The notarytool cases send progress to standard error and JSON to standard output,
// which keeps the JSON free of other text, and submit and wait answer with the same id, so they
// describe one submission.
const char kXcrun[] = R"sh(#!/bin/sh
case "$*" in
  *"stapler staple"*Slow.dmg*) echo "Processing: $3"; sleep 60;;
  *"stapler staple"*) echo "Processing: $3"; echo "The staple and validate action worked!";;
  *"notarytool submit"*) echo "Conducting pre-submission checks for Notes.dmg..." >&2
                         echo "Upload progress: 100.00%" >&2
                         echo '{"id":"2efe2717-52ef-43a5-96dc-0797e4ca1041","status":"In Progress"}';;
  *"notarytool wait"*) echo "Current status: Accepted" >&2
                       echo '{"id":"2efe2717-52ef-43a5-96dc-0797e4ca1041","status":"Accepted"}';;
  *"notarytool history"*) echo '{"history":[]}';;
  *) exit 1;;
esac
)sh";

// Lists the same two identities that main() gives its own views, whatever arguments it is called
// with.
const char kSecurity[] = R"sh(#!/bin/sh
echo '  1) 1111111111111111111111111111111111111111 "Apple Development: Ann Lee (T1)"'
echo '  2) 2222222222222222222222222222222222222222 "Developer ID Application: Example Software Ltd (AB12CD34EF)"'
echo '     2 valid identities found'
)sh";

// The script is written up to its terminating zero and closed before the permissions change.
// Without the owner's execute bit the system would refuse to start it as a program.
void writeTool(const QString& path, const char* script) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(script);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

int main(int argc, char** argv) {
    PictureProgram program(argc, argv);
    if (!program.hasArguments())
        return 2;

    // Declared before the application object, so it is destroyed after it: the scripts and images
    // stay on disk as long as any window can use them.
    QTemporaryDir files;
    writeTool(files.filePath("codesign"), kCodesign);
    writeTool(files.filePath("xcrun"), kXcrun);
    writeTool(files.filePath("security"), kSecurity);
    // Set before VantleApp is built, so no tool can be looked up before the folder of scripts is
    // in place.
    qputenv("VANTLE_TOOL_OVERRIDE_DIR", files.path().toLocal8Bit());
    // Makes a five-byte file and returns its full path. A repeated name rewrites the same file, so
    // the idle, failed and reading pages share one "Notes Installer.dmg".
    const auto image = [&](const QString& name) {
        QFile file(files.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write("image");
        return file.fileName();
    };
    auto& defaults = vantle::platform::UserDefaults::standard();
    defaults.setValue(QStringLiteral("notaryKeychainProfile"), QStringLiteral("Vantle Notary"));

    vantle::VantleApp app;
    vantle::MainWindow& start = app.startWindow();
    start.resize(1300, 980);
    start.show();
    start.workspace().setSelection(vantle::SidebarItem::signing);

    const QList<vantle::SigningIdentity> identities{
        {QStringLiteral("1111111111111111111111111111111111111111"),
         QStringLiteral("Apple Development: Ann Lee (T1)")},
        {QStringLiteral("2222222222222222222222222222222222222222"),
         QStringLiteral("Developer ID Application: Example Software Ltd (AB12CD34EF)")},
    };
    // Both answers come at once, without starting a tool, so the cancellation tokens go unused.
    // The identity list is copied into its function.
    vantle::SigningView::Outside outside;
    outside.listIdentities = [identities](const vantle::CancellationToken&) { return identities; };
    outside.checkProfile = [](const QString&, const vantle::CancellationToken&) { return true; };

    // Each call opens a new document window, hides it, and lays a separate top-level SigningView
    // over that window's editor and workspace. The window is hidden rather than closed because the
    // view goes on using both. The view has no parent and is not deleted here; it lasts until the
    // process ends.
    const auto page = [&](const QString& dmg) {
        vantle::DMGProject project;
        project.name = QStringLiteral("Notes");
        project.lastExport = vantle::ExportRecord{dmg, QDateTime::currentDateTime(), 5, true, false, false};
        vantle::MainWindow& window = *app.documents().newDocument(project);
        window.hide();
        auto* view = new vantle::SigningView(window.editor(), window.workspace(), defaults, outside);
        view->resize(1100, 1000);
        view->show();
        return view;
    };
    // The file name decides what the scripts do: only Slow.dmg reaches the staple case that
    // sleeps.
    auto* idle = page(image("Notes Installer.dmg"));
    auto* running = page(image("Slow.dmg"));
    auto* failed = page(image("Notes Installer.dmg"));
    auto* succeeded = page(image("Notes.dmg"));
    auto* reading = page(image("Notes Installer.dmg"));

    // A document window as large as the screen, on its own Signing page, after a notarization:
    // the submission's id must show whole even at 1024 × 700.
    vantle::DMGProject notarizedProject;
    notarizedProject.name = QStringLiteral("Notes");
    notarizedProject.lastExport = vantle::ExportRecord{
        image("Notes Notarized.dmg"), QDateTime::currentDateTime(), 5, true, true, false};
    vantle::MainWindow& screenWindow = *app.documents().newDocument(notarizedProject);
    // The size follows the X server's screen, so the screen given to xvfb-run decides how large
    // this picture is.
    screenWindow.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    screenWindow.show();
    screenWindow.workspace().setSelection(vantle::SidebarItem::signing);

    // The delay lets the windows appear before work starts in them. Capturing by reference is
    // sound because main() stays inside exec() while the timers fire.
    QTimer::singleShot(600, [&] {
        running->jobs().staple(running->dmgPath().value_or(QString()));
        failed->jobs().sign(*failed->dmgPath(), identities[1]);
        succeeded->jobs().notarize(*succeeded->dmgPath(), QStringLiteral("Vantle Notary"));
        // The cast gives null when the window's current page is not a SigningView, and then no
        // notarization starts there.
        if (auto* view = qobject_cast<vantle::SigningView*>(screenWindow.page()))
            view->jobs().notarize(notarizedProject.lastExport->path, QStringLiteral("Vantle Notary"));
        // A long log scrolled up to read while lines keep coming: it must stay where it was read.
        const auto line = [](int number) { return QStringLiteral("Processing chunk %1 of 400").arg(number); };
        // The order matters: 300 lines first give the log something to scroll, then it moves up
        // three pages, and only then do the last 100 lines arrive. Appending all 400 first would
        // not show whether new lines move the reader's place.
        for (int number = 1; number <= 300; ++number)
            reading->jobs().appendLine(line(number));
        for (int page = 0; page < 3; ++page)
            reading->logView()->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
        for (int number = 301; number <= 400; ++number)
            reading->jobs().appendLine(line(number));
    });
    // Counted from the same moment as the first timer, so the jobs have had about 1900 ms. That is
    // time for the quick scripts to finish, while the stapling of Slow.dmg is still in its
    // 60-second sleep.
    QTimer::singleShot(2500, [&] {
        program.save(start, "signing-no-project");
        program.save(*idle, "signing-project");
        program.save(*running, "signing-running");
        program.save(*failed, "signing-failed");
        program.save(*succeeded, "signing-succeeded");
        // Narrowed only after the wide picture is saved, since both pictures come from the same
        // view.
        succeeded->resize(720, 1000);
        program.save(*succeeded, "signing-succeeded-narrow");
        program.save(*reading, "signing-long-log-scrolled-up");
        // The name carries the real window size: a window of 1024 × 700 is saved as
        // signing-window-1024x700.
        program.save(
            screenWindow,
            QStringLiteral("signing-window-%1x%2").arg(screenWindow.width()).arg(screenWindow.height()));
        // Hidden like the others, so quitting does not stop to ask about its unsaved project.
        screenWindow.hide();
        // The sleeping script would otherwise outlast the program. The further 500 ms keep the
        // event loop running so the cancellation can be handled before quitting.
        running->jobs().cancel();
        QTimer::singleShot(500, [] { QApplication::quit(); });
    });
    return QApplication::exec();
}
