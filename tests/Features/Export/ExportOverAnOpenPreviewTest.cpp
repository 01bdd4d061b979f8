// "Open DMG" and a second export of the same file, in a window the application makes, with the
// real engine, our disk-image tool and the application's Finder preview.
#include "Application/AppFixture.h"
#include "Components/BuildResultPanel.h"
#include "DesignSystem/DSButton.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/Export/DesignFixture.h"
#include "Features/Export/ExportCenterView.h"
#include "Features/Exporting/RunningBuilds.h"
#include "Features/Exporting/SessionTestSupport.h"
#include "Features/Shell/FinderPreview/FinderPreviewMounts.h"
#include "Features/Shell/FinderPreview/FinderPreviewWindow.h"
#include "Support/LabelledButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace vantle {
namespace {

using test::buttonLabelled;
using test::waitUntil;

FinderPreviewWindow* shownPreview() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* preview = qobject_cast<FinderPreviewWindow*>(widget); preview && preview->isVisible())
            return preview;
    }
    return nullptr;
}

// Answers the replace question the export asks once it shows: "Replace".
void answerReplace() {
    QTimer::singleShot(0, [] {
        auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(question);
        for (QAbstractButton* button : question->buttons()) {
            if (button->text() == QStringLiteral("Replace"))
                return button->click();
        }
        FAIL() << "the question has no Replace";
    });
}

struct ExportOverAnOpenPreview : ::testing::Test, AppFixture {};

// The preview of the old file closes and its volume is detached before the build writes the file;
// else the window would go on showing what is no longer there, from a volume left attached.
TEST_F(ExportOverAnOpenPreview, ClosesThePreviewAndDetachesItBeforeTheFileIsReplaced) {
    QTemporaryDir root;
    std::optional<DMGProject> made = test::projectExportingFoo(root.path());
    ASSERT_TRUE(made);
    DMGProject& project = *made;
    const QString exports = project.export_.destinationPath.value_or(QString());
    const QString dmg = QDir(exports).filePath(QStringLiteral("Foo.dmg"));

    showsFinderPreviews = true;
    FinderPreviewMounts& mounts = FinderPreviewMounts::shared();
    // What each build found of the previews as it began to write (on its worker; read once it ended).
    QString previewed;
    QStringList attachedAtStart;
    buildDMG = [&](const BuildRequest& request, BuildEventStream& events,
                   const CancellationToken& cancellation) {
        if (!previewed.isEmpty() &&
            (mounts.mountPoints().contains(previewed) || QFileInfo::exists(previewed)))
            attachedAtStart << request.outputURL;
        return DMGBuilder::build(request, events, cancellation);
    };

    MainWindow& window = documentWindow(project);
    window.show();
    window.workspace().setSelection(SidebarItem::export_);
    auto* page = qobject_cast<ExportCenterView*>(window.page());
    ASSERT_TRUE(page);
    // The window's session has ended as a success, and its result is shown.
    const auto exported = [&] {
        const std::shared_ptr<ExportSession> session = window.workspace().export_();
        return session &&
               waitUntil(
                   [&] {
                       return session->finishedAt() && RunningBuilds::shared().count() == 0 &&
                              qobject_cast<BuildResultPanel*>(page->buildPanel()) != nullptr;
                   },
                   std::chrono::minutes(2)) &&
               session->phase() == ExportSession::Phase::succeeded();
    };
    page->exportButton()->click();
    ASSERT_TRUE(exported());
    ASSERT_TRUE(QFileInfo::exists(dmg));

    DSButton* open = buttonLabelled(page->buildPanel(), QStringLiteral("Open DMG"));
    ASSERT_TRUE(open);
    open->click();
    ASSERT_TRUE(waitUntil([] { return shownPreview() != nullptr; }, std::chrono::seconds(60)));
    QPointer<FinderPreviewWindow> preview = shownPreview();
    ASSERT_EQ(preview->mountPoints().size(), 1);
    previewed = preview->mountPoints().first();
    EXPECT_EQ(mounts.mountPoints(), QStringList{previewed});
    ASSERT_TRUE(QFileInfo::exists(previewed));

    // Again to the same name; the window shows the old volume until the build has let it go.
    const std::shared_ptr<ExportSession> first = window.workspace().export_();
    bool previewShownAtTheEnd = true;
    answerReplace();
    page->exportButton()->click();
    const std::shared_ptr<ExportSession> second = window.workspace().export_();
    ASSERT_NE(second, first);
    QObject::connect(second.get(), &ExportSession::phaseChanged, &window,
                     [&] { previewShownAtTheEnd = preview && preview->isVisible(); });
    ASSERT_TRUE(exported()) << window.workspace().export_()->phase().message().toStdString();

    EXPECT_TRUE(attachedAtStart.isEmpty()) << "the build began with the old volume still attached";
    EXPECT_FALSE(previewShownAtTheEnd) << "the old preview was still open when the export ended";
    EXPECT_TRUE(waitUntil([&] { return preview.isNull(); }));
    EXPECT_TRUE(mounts.mountPoints().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(previewed));
}

} // namespace
} // namespace vantle
