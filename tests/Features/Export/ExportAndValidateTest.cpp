// The export road through a window the application makes, with the real engine and validator:
// "Export DMG" on the Export page, then "Validate" on its result panel.
#include "Application/AppFixture.h"
#include "Components/BuildResultPanel.h"
#include "DesignSystem/DSButton.h"
#include "Features/Export/DesignFixture.h"
#include "Features/Export/ExportCenterView.h"
#include "Features/Export/RunningBuilds.h"
#include "Features/Export/SessionTestSupport.h"
#include "Features/Shell/Editing/ProjectEditor.h"
#include "Features/Shell/Editing/WorkspaceState.h"
#include "Features/Validation/ValidationView.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vantle {
namespace {

using test::waitUntil;

DSButton* buttonLabelled(QWidget* within, const QString& label) {
    for (DSButton* button : within->findChildren<DSButton*>()) {
        if (button->label() == label)
            return button;
    }
    return nullptr;
}

struct ExportAndValidate : ::testing::Test, AppFixture {};

TEST_F(ExportAndValidate, TheExportedDMGValidatesAndIsRecordedAsTheVerifiedLastExport) {
    ASSERT_FALSE(buildDMG); // the engine builds, not a stand-in
    QTemporaryDir root;
    const QString appPath = test::makeSmallApp(root.path());
    ASSERT_FALSE(appPath.isEmpty());
    const QString exports = root.filePath(QStringLiteral("Exports"));
    ASSERT_TRUE(QDir().mkpath(exports));
    DMGProject project = test::designedRequest(appPath, QString()).project;
    project.name = QStringLiteral("Foo");
    project.export_.destinationPath = exports;

    MainWindow& window = documentWindow(project);
    window.show();
    window.workspace().setSelection(SidebarItem::export_);
    auto* exportPage = qobject_cast<ExportCenterView*>(window.page());
    ASSERT_TRUE(exportPage);
    ASSERT_TRUE(exportPage->exportButton()->isEnabled());
    exportPage->exportButton()->click();

    // The result panel replaces the progress panel once the build has ended.
    ASSERT_TRUE(waitUntil(
        [&] { return qobject_cast<BuildResultPanel*>(exportPage->buildPanel()) != nullptr; },
        std::chrono::minutes(2)));
    ASSERT_TRUE(waitUntil([] { return RunningBuilds::shared().count() == 0; }));
    const QStringList dmgs = QDir(exports).entryList({QStringLiteral("*.dmg")}, QDir::Files);
    ASSERT_EQ(dmgs, QStringList{QStringLiteral("Foo.dmg")})
        << qobject_cast<BuildResultPanel*>(exportPage->buildPanel())->shownTexts().join(u'\n').toStdString();
    const QString dmg = QDir(exports).filePath(dmgs.first());

    DSButton* validate = buttonLabelled(exportPage->buildPanel(), QStringLiteral("Validate"));
    ASSERT_TRUE(validate);
    ASSERT_TRUE(waitUntil([&] { return validate->isVisible(); }));
    validate->click();

    // The Validation page takes the new DMG over and checks it at once.
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<ValidationView*>(window.page()) != nullptr; }));
    auto* validationPage = qobject_cast<ValidationView*>(window.page());
    ASSERT_TRUE(waitUntil([&] { return validationPage->state().report().has_value(); },
                          std::chrono::minutes(2)))
        << validationPage->errorText().toStdString();
    EXPECT_EQ(validationPage->state().dmgPath(), dmg);
    EXPECT_FALSE(validationPage->reportCard()->isHidden());
    EXPECT_EQ(validationPage->headline(), QStringLiteral("No blocking problems"));

    const std::optional<ExportRecord>& last = window.editor()->project().lastExport;
    ASSERT_TRUE(last);
    EXPECT_EQ(last->path, dmg);
    EXPECT_EQ(last->byteSize, QFileInfo(dmg).size());
    EXPECT_TRUE(last->verified);
}

} // namespace
} // namespace vantle
