// Saves the Quick Create page's frame, import and style steps as PNGs for a person to look at, in
// one appearance: quickcreate_shot <folder> <light|dark>. Run under a real X server (xvfb-run).
// The page is the start window's own; its state is set by hand (an empty import step, a load
// under way, an unsigned app with the signing advice, a failed load of an app with a long name,
// the style step), so no app has to be inspected. The last picture is the export step's footer
// while another build of the window runs.
#include "AppBundle/AppInspector.h"
#include "AppBundle/AppInspectorError.h"
#include "Application/AppFixture.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/QuickCreate/QuickCreateState.h"
#include "Features/QuickCreate/QuickCreateView.h"
#include "PictureProgram.h"
#include "Platform/CancellationError.h"

#include <QTest>

using namespace vantle;

int main(int argc, char** argv) {
    PictureProgram program(argc, argv);
    if (!program.hasArguments())
        return 2;

    AppFixture fixture;
    MainWindow& window = fixture.startWindow();
    window.resize(1280, 860);
    window.show();
    window.workspace().setSelection(SidebarItem::quickCreate);
    auto* page = qobject_cast<QuickCreateView*>(window.page());
    if (!page)
        return 1;
    QuickCreateState& state = page->state();
    const auto save = [&](const char* name, int settle = 300) {
        QTest::qWait(settle); // the step's fade and the thumbnails' renders
        program.save(window, QString::fromLatin1(name));
    };

    save("quickcreate-import-empty");
    state.setLoadingApp(true);
    save("quickcreate-import-loading");
    state.setLoadingApp(false);

    const QString longName =
        QStringLiteral("Notes for Very Long Meetings and Other Occasions That Never End");
    state.setImportError(
        AppInspectorError(AppInspectorError::Kind::unreadable, longName + QStringLiteral(".app")).message());
    save("quickcreate-import-error");

    state.setImportError(std::nullopt); // a new load starts without the old message
    DMGProject project = state.project();
    AppInfo info;
    info.reference.path = QStringLiteral("/home/me/Build/Products/Release/Notes.app");
    info.reference.name = QStringLiteral("Notes");
    info.reference.bundleIdentifier = QStringLiteral("com.example.notes");
    info.reference.version = QStringLiteral("2.1");
    info.reference.build = QStringLiteral("214");
    info.reference.byteSize = 48'211'456;
    info.iconPNG = AppInspector::iconPNG(info.reference.path);
    project.setApp(info);
    state.setApp(project, info.reference.path);
    save("quickcreate-import-inspecting");
    SignatureReport adHoc = SignatureReport::empty(SignatureReport::Target::app);
    adHoc.isSigned = true;
    adHoc.verifies = true;
    adHoc.isAdHoc = true;
    state.setSignature(adHoc);
    save("quickcreate-import-advice");

    state.setStep(QuickCreateStep::style);
    save("quickcreate-style", 1500);

    window.resize(900, 860);
    save("quickcreate-style-narrow", 1000);
    window.resize(1280, 860);

    state.setStep(QuickCreateStep::export_);
    BuildRequest request;
    auto running = std::make_shared<ExportSession>(
        request, ExportSession::Purpose::export_, ExportSession::SuccessHandler{},
        [](const BuildRequest&, BuildEventStream&, const CancellationToken& cancellation) -> BuildResult {
            while (!cancellation.isCancelled())
                cancellation.sleepFor(std::chrono::milliseconds(5));
            throw CancellationError();
        });
    window.workspace().setExport(running);
    save("quickcreate-export-blocked");
    running->cancel();
    PictureProgram::require(QTest::qWaitFor([&] { return !window.workspace().buildRunning(); }, 5000),
                            "ending the blocked export");
    return 0;
}
