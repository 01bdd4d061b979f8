// The export road through a window the application makes, with the real engine and validator:
// "Export DMG" on the Export page, then "Validate" on its result panel.
#include "Application/AppFixture.h"
#include "Components/BuildResultPanel.h"
#include "DesignSystem/DSButton.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/Export/DesignFixture.h"
#include "Features/Export/ExportCenterView.h"
#include "Features/Exporting/RunningBuilds.h"
#include "Features/Exporting/SessionTestSupport.h"
#include "Features/Validation/ValidationView.h"
#include "Support/LabelledButton.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vantle {
namespace {

using test::buttonLabelled;
using test::waitUntil;

// The build checks a compressed image's checksum itself; a read/write image it leaves unchecked,
// so there only the validation can record the last export as verified.
struct ExportAndValidate : ::testing::TestWithParam<ImageFormatOption>, AppFixture {};

TEST_P(ExportAndValidate, TheExportedDMGValidatesAndIsRecordedAsTheVerifiedLastExport) {
    const bool verifiedByTheBuild = GetParam() != ImageFormatOption::readWrite;
    ASSERT_FALSE(buildDMG); // the engine builds, not a stand-in
    QTemporaryDir root;
    std::optional<DMGProject> made = test::projectExportingFoo(root.path());
    ASSERT_TRUE(made);
    DMGProject& project = *made;
    const QString exports = project.export_.destinationPath.value_or(QString());
    project.export_.imageFormat = GetParam();

    MainWindow& window = documentWindow(project);
    window.show();
    window.workspace().setSelection(SidebarItem::export_);
    auto* exportPage = qobject_cast<ExportCenterView*>(window.page());
    ASSERT_TRUE(exportPage);
    ASSERT_TRUE(exportPage->exportButton()->isEnabled());
    exportPage->exportButton()->click();

    // The result panel replaces the progress panel once the build has ended.
    ASSERT_TRUE(
        waitUntil([&] { return qobject_cast<BuildResultPanel*>(exportPage->buildPanel()) != nullptr; },
                  std::chrono::minutes(2)));
    ASSERT_TRUE(waitUntil([] { return RunningBuilds::shared().count() == 0; }));
    const QStringList dmgs = QDir(exports).entryList({QStringLiteral("*.dmg")}, QDir::Files);
    ASSERT_EQ(dmgs, QStringList{QStringLiteral("Foo.dmg")})
        << qobject_cast<BuildResultPanel*>(exportPage->buildPanel())->shownTexts().join(u'\n').toStdString();
    const QString dmg = QDir(exports).filePath(dmgs.first());
    ASSERT_TRUE(window.editor()->project().lastExport);
    EXPECT_EQ(window.editor()->project().lastExport->verified, verifiedByTheBuild);

    DSButton* validate = buttonLabelled(exportPage->buildPanel(), QStringLiteral("Validate"));
    ASSERT_TRUE(validate);
    ASSERT_TRUE(waitUntil([&] { return validate->isVisible(); }));
    validate->click();

    // The Validation page takes the new DMG over and checks it at once.
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<ValidationView*>(window.page()) != nullptr; }));
    auto* validationPage = qobject_cast<ValidationView*>(window.page());
    ASSERT_TRUE(
        waitUntil([&] { return validationPage->state().report().has_value(); }, std::chrono::minutes(2)))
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

INSTANTIATE_TEST_SUITE_P(Formats, ExportAndValidate,
                         ::testing::Values(ImageFormatOption::compressed, ImageFormatOption::readWrite),
                         [](const auto& info) { return rawValue(info.param).toStdString(); });

} // namespace
} // namespace vantle
