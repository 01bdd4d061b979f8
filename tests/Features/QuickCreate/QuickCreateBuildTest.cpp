// Quick Create's road with the real engine, on the page of a window the application makes: an app
// handed over and inspected, the "Dark" style, an arrangement chosen on the configure step, the
// destination chosen in the export step's form, "Create DMG". The DMG must pass our hdiutil's verify and
// 7-Zip, and its .DS_Store must hold the chosen arrangement's icon positions.
#include "Application/AppFixture.h"
#include "Components/BuildResultPanel.h"
#include "Components/InspectorControls/NumberField.h"
#include "Components/InspectorControls/WheelSafePicker.h"
#include "Components/TemplateCard.h"
#include "DMGEngine/DiskImageOperations.h"
#include "DMGEngine/Finder/DSStoreReader.h"
#include "DMGEngine/ToolPaths.h"
#include "DesignSystem/DSButton.h"
#include "Features/Editing/AppServices.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/Export/DesignFixture.h"
#include "Features/ExportOptions/ExportOptionsForm.h"
#include "Features/Exporting/RunningBuilds.h"
#include "Features/Exporting/SessionTestSupport.h"
#include "Features/QuickCreate/QuickCreateConfigureStep.h"
#include "Features/QuickCreate/QuickCreateExportStep.h"
#include "Features/QuickCreate/QuickCreateLayout.h"
#include "Features/QuickCreate/QuickCreateState.h"
#include "Features/QuickCreate/QuickCreateView.h"
#include "Models/DesignTemplate.h"
#include "Platform/ToolLocator.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace vantle {
namespace {

using test::waitUntil;

int run(const QString& program, const QStringList& arguments, QString* output = nullptr) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        return -1;
    if (output)
        *output = QString::fromUtf8(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// The icon centres the volume's .DS_Store holds, by item name.
QMap<QString, QPointF> storedIconCentres(const QString& dmg) {
    QTemporaryDir mount;
    DMGBuilder::attach(dmg, mount.path(), true, {}, CancellationToken());
    QFile layout(mount.filePath(QStringLiteral(".DS_Store")));
    const QByteArray bytes = layout.open(QIODevice::ReadOnly) ? layout.readAll() : QByteArray();
    DMGBuilder::detach(mount.path(), {}, CancellationToken());
    QMap<QString, QPointF> centres;
    for (const finder::DSStoreReader::Record& record : finder::DSStoreReader::records(bytes)) {
        if (const std::optional<QPointF> centre = finder::DSStoreReader::iconLocation(record))
            centres[record.name] = *centre;
    }
    return centres;
}

struct QuickCreateBuild : ::testing::Test, AppFixture {};

TEST_F(QuickCreateBuild, AQuickCreatedDMGPassesVerifyAnd7ZipAndHoldsTheChosenArrangement) {
    QTemporaryDir root;
    const QString appPath = test::makeSmallApp(root.path());
    ASSERT_FALSE(appPath.isEmpty());
    const QString exports = root.filePath(QStringLiteral("Exports"));
    ASSERT_TRUE(QDir().mkpath(exports));

    // The page of a document window, whose own project must not learn of the export; the app
    // comes as Home hands one over, and is inspected for real.
    MainWindow& window = documentWindow();
    window.show();
    const DMGProject document = window.editor()->project();
    window.workspace().setPendingQuickCreateApp(appPath);
    window.workspace().setSelection(SidebarItem::quickCreate);
    auto* page = qobject_cast<QuickCreateView*>(window.page());
    ASSERT_TRUE(page);
    QuickCreateState& state = page->state();
    ASSERT_TRUE(waitUntil([&] { return state.hasApp() && !state.loadingApp(); }, std::chrono::minutes(1)));
    ASSERT_EQ(state.appPath(), appPath);

    // Choose Style: "Dark".
    page->continueButton()->click();
    ASSERT_EQ(state.step(), QuickCreateStep::style);
    TemplateCard* dark = nullptr;
    for (TemplateCard* card : page->stepContent()->findChildren<TemplateCard*>()) {
        if (card->accessibleName() == QStringLiteral("Dark"))
            dark = card;
    }
    ASSERT_TRUE(dark);
    dark->click();
    ASSERT_EQ(state.project().templateID, QStringLiteral("builtin.dark"));

    // Configure: a wider window, then "App left, wide gap" for it.
    page->continueButton()->click();
    auto* configure = qobject_cast<QuickCreateConfigureStep*>(page->stepContent());
    ASSERT_TRUE(configure);
    QLineEdit* width = configure->widthField()->lineEdit();
    width->setFocus();
    width->selectAll();
    QTest::keyClicks(width, QStringLiteral("700"));
    QTest::keyClick(width, Qt::Key_Return);
    ASSERT_EQ(state.project().window.width, 700);
    ASSERT_EQ(state.step(), QuickCreateStep::configure);
    Q_EMIT configure->arrangementPicker()->chosen(QuickCreateLayout::kAppLeftWideGap);
    const std::optional<QuickCreateLayout::Centers> expected =
        QuickCreateLayout::centers(QuickCreateLayout::kAppLeftWideGap, 700, state.project().window.height);
    ASSERT_TRUE(expected);
    ASSERT_EQ(state.project().appItem.center, expected->app);

    // Export: the destination from the form's own chooser, then "Create DMG" with the engine.
    page->continueButton()->click();
    auto* exportStep = qobject_cast<QuickCreateExportStep*>(page->stepContent());
    ASSERT_TRUE(exportStep);
    exportStep->options()->setFolderChooser(
        [&](QWidget*, const std::optional<QString>&) { return std::optional(exports); });
    exportStep->options()->chooseButton()->click();
    ASSERT_EQ(state.project().export_.destinationPath, exports);
    ASSERT_TRUE(page->createButton()->isVisible());
    ASSERT_TRUE(page->createButton()->isEnabled());
    page->createButton()->click();
    ASSERT_TRUE(state.session());
    ASSERT_TRUE(waitUntil([&] { return !state.sessionRunning(); }, std::chrono::minutes(3)));
    ASSERT_TRUE(waitUntil([] { return RunningBuilds::shared().count() == 0; }));
    ASSERT_TRUE(waitUntil([&] { return exportStep->buildPanel() != nullptr; }));
    auto* panel = qobject_cast<BuildResultPanel*>(exportStep->buildPanel());
    ASSERT_TRUE(panel);
    ASSERT_EQ(state.session()->phase(), ExportSession::Phase::succeeded())
        << panel->shownTexts().join(u'\n').toStdString();
    EXPECT_TRUE(exportStep->keepRow());
    QTest::qWait(20); // the (empty) success handler is posted just before the build ends
    EXPECT_EQ(window.editor()->project(), document);

    const QString dmg = QDir(exports).filePath(state.project().resolvedFileName());
    ASSERT_TRUE(QFile::exists(dmg)) << QDir(exports).entryList().join(u' ').toStdString();
    ASSERT_TRUE(state.session()->result());
    EXPECT_EQ(state.session()->result()->outputURL, dmg);

    QString said;
    const QString hdiutil = platform::ToolLocator::resolve(ToolPaths::kHdiutil);
    ASSERT_FALSE(hdiutil.isEmpty());
    EXPECT_EQ(run(hdiutil, {QStringLiteral("verify"), dmg}, &said), 0) << said.toStdString();
    if (!QStandardPaths::findExecutable(QStringLiteral("7zz")).isEmpty())
        EXPECT_EQ(run(QStringLiteral("7zz"), {QStringLiteral("t"), dmg}, &said), 0) << said.toStdString();
    else
        ADD_FAILURE() << "7zz is not installed; 7-Zip could not check the image";

    const QMap<QString, QPointF> centres = storedIconCentres(dmg);
    EXPECT_EQ(centres.value(QStringLiteral("Foo.app")), QPointF(expected->app.x, expected->app.y));
    EXPECT_EQ(centres.value(QStringLiteral("Applications")),
              QPointF(expected->applications.x, expected->applications.y));
}

} // namespace
} // namespace vantle
