#include "Application/AppFixture.h"
#include "Features/Editing/AppServices.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/Export/ExportCenterView.h"
#include "Features/Exporting/RunningBuilds.h"
#include "Features/Exporting/SessionTestSupport.h"
#include "Features/QuickCreate/QuickCreateExportStep.h"
#include "Features/QuickCreate/QuickCreateState.h"
#include "Features/Signing/SigningJobs.h"
#include "Features/Validation/ValidationState.h"
#include "Platform/CancellationError.h"
#include "Services/BusyDiskImages.h"
#include "Services/RecordingTools.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vantle {
namespace {

using test::RecordingTools;
using test::ScriptedBuild;
using test::waitUntil;

const SigningIdentity kDeveloperID{QStringLiteral("2222222222222222222222222222222222222222"),
                                   QStringLiteral("Developer ID Application: Ann (T1)")};

// Two document windows of one application with an app to build and a DMG to work on: a job of the
// first holds the DMG while the second tries to start another on it.
struct OneJobPerDiskImage : ::testing::Test, AppFixture {
    QTemporaryDir folder;
    RecordingTools tools;
    MainWindow* holding = nullptr;
    MainWindow* starting = nullptr;

    void SetUp() override {
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Demo.app")));
        QFile file(dmg());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("image");
        file.close();
        tools.add(QStringLiteral("xcrun"), {RecordingTools::rule({QStringLiteral("staple")}, 0,
                                                                 QStringLiteral("Processing\n"), {}, 30000)});
        holding = &documentWindow(withApp());
        starting = &documentWindow(withApp());
    }

    DMGProject withApp() const {
        DMGProject project = named(QStringLiteral("Demo"));
        project.app = AppReference{};
        project.app->path = folder.filePath(QStringLiteral("Demo.app"));
        project.app->name = QStringLiteral("Demo");
        project.export_.destinationPath = folder.path();
        return project;
    }

    QString dmg() const { return folder.filePath(QStringLiteral("Demo.dmg")); }
};

// A job on a DMG keeps every other start on it away, in any window, however the path is spelt:
// a build's output, a validation's input and a signing's image are each held until that job ends.
TEST_F(OneJobPerDiskImage, EveryJobRefusesEveryOtherStartOnItsFile) {
    enum class Holder { build, validation, signing };
    enum class Start { export_, quickCreate, validation, signing };
    const struct {
        const char* name;
        Holder holder;
    } holders[] = {
        {"a build", Holder::build}, {"a validation", Holder::validation}, {"a signing", Holder::signing}};
    const struct {
        const char* name;
        Start start;
    } starts[] = {{"export", Start::export_},
                  {"Quick Create", Start::quickCreate},
                  {"validation", Start::validation},
                  {"signing", Start::signing}};
    const QString sameFile = folder.path() + QStringLiteral("/./Demo.dmg");
    const QString refusal = BusyDiskImages::refusal(dmg());

    for (const auto& h : holders) {
        SCOPED_TRACE(h.name);
        // The job that holds the DMG, in the first window.
        ScriptedBuild build({}, ScriptedBuild::Ending::waitForCancel);
        ValidationState validation(holding->editor(),
                                   [](const QString&, const std::optional<QString>&,
                                      const DMGValidator::ProgressHandler&,
                                      const CancellationToken& cancellation) -> DMGValidator::Report {
                                       while (!cancellation.isCancelled())
                                           cancellation.sleepFor(std::chrono::milliseconds(5));
                                       throw CancellationError();
                                   });
        SigningJobs& signing = SigningJobs::of(holding->workspace(), holding->editor());
        switch (h.holder) {
        case Holder::build:
            ASSERT_TRUE(holding->workspace().startBuild([&] {
                BuildRequest request;
                request.outputURL = dmg();
                return std::make_shared<ExportSession>(request, ExportSession::Purpose::export_,
                                                       ExportSession::SuccessHandler{}, build.function());
            }));
            build.allowAll();
            break;
        case Holder::validation:
            validation.validate(dmg());
            ASSERT_TRUE(validation.running());
            break;
        case Holder::signing:
            ASSERT_TRUE(signing.staple(dmg()));
            break;
        }
        ASSERT_TRUE(BusyDiskImages::shared().isBusy(dmg()));

        for (const auto& s : starts) {
            SCOPED_TRACE(s.name);
            QStringList alerts;
            switch (s.start) {
            case Start::export_: {
                ExportCenterView::Outside outside;
                outside.build = ScriptedBuild({}, ScriptedBuild::Ending::succeed).function();
                outside.chooseOutput = [&](const DMGProject&) {
                    return std::optional(ExportPlanner::Output{sameFile, true});
                };
                outside.alert = [&alerts](const QString& message) { alerts << message; };
                ExportCenterView page(*starting->editor(), starting->workspace(), app.services().presets(),
                                      outside);
                page.start();
                EXPECT_FALSE(starting->workspace().export_());
                EXPECT_EQ(alerts, QStringList{refusal});
                break;
            }
            case Start::quickCreate: {
                QuickCreateState wizard(AppServices::newProjectTemplate());
                wizard.setApp(withApp(), folder.filePath(QStringLiteral("Demo.app")));
                wizard.setStep(QuickCreateStep::export_);
                QuickCreateExportStep::Outside outside;
                outside.build = ScriptedBuild({}, ScriptedBuild::Ending::succeed).function();
                outside.chooseOutput = [&](const DMGProject&) {
                    return std::optional(ExportPlanner::Output{sameFile, true});
                };
                outside.alert = [&alerts](const QString& message) { alerts << message; };
                QuickCreateExportStep step(wizard, starting->workspace(), app.services().templates(),
                                           outside);
                EXPECT_FALSE(step.start());
                EXPECT_FALSE(wizard.session());
                EXPECT_FALSE(starting->workspace().export_());
                EXPECT_EQ(alerts, QStringList{refusal});
                break;
            }
            case Start::validation: {
                ValidationState other(starting->editor());
                other.validate(sameFile);
                EXPECT_FALSE(other.running());
                EXPECT_EQ(other.errorText(), refusal);
                break;
            }
            case Start::signing: {
                SigningJobs& other = SigningJobs::of(starting->workspace(), starting->editor());
                EXPECT_FALSE(other.sign(sameFile, kDeveloperID));
                EXPECT_FALSE(other.running());
                EXPECT_EQ(other.errorText(), refusal);
                break;
            }
            }
        }

        // The holder ends; the file is free again.
        if (const std::shared_ptr<ExportSession> session = holding->workspace().export_())
            session->cancel();
        validation.cancel();
        signing.cancel();
        ASSERT_TRUE(
            waitUntil([] { return RunningBuilds::shared().count() == 0; }, std::chrono::milliseconds(15000)));
        EXPECT_FALSE(BusyDiskImages::shared().isBusy(dmg()));
        holding->workspace().setExport(nullptr);
    }
}

} // namespace
} // namespace vantle
