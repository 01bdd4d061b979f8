// The Signing & Notarization page of a document window on the whole road with our real tool
// programs against the services faked on 127.0.0.1: "Sign DMG", "Notarize" (upload, wait,
// staple), and the badges the project records for its last export.

#include "Application/AppFixture.h"
#include "Components/LogView.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Signing/SigningJobs.h"
#include "Features/Signing/SigningView.h"
#include "Platform/UserDefaults.h"
#include "Services/Notarization.h"
#include "SigningRoadWorld.h"
#include "TestDisk.h"

#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace vantle {
namespace {

using platform::udif::test::run;
using platform::udif::test::toolPath;
using World = test::SigningRoadWorld;

const QString kProfile = QStringLiteral("Vantle Notary");

bool waitFor(const std::function<bool()>& done) {
    return QTest::qWaitFor(done, 60000);
}

TEST(SigningPageRoad, SignsNotarizesAndStaplesTheLastExportAndTheProjectRecordsIt) {
    QTemporaryDir folder;
    World world(folder.path());
    ASSERT_TRUE(world.ready) << world.why.toStdString();
    const QString image = test::exportedInstallerImage(folder.path());
    ASSERT_FALSE(image.isEmpty());
    Notarization::storeCredentials(
        kProfile, Notarization::APIKeyCredentials{world.keyPath, World::keyID, World::issuer}, {},
        CancellationToken());
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    defaults.setValue(QStringLiteral("notaryKeychainProfile"), kProfile);
    defaults.setValue(QStringLiteral("defaultSigningIdentity"), QString());

    AppFixture fixture;
    DMGProject project = AppFixture::named(QStringLiteral("Demo"));
    project.lastExport = ExportRecord{image, {}, QFileInfo(image).size(), true, false, false};
    MainWindow& window = fixture.documentWindow(project);
    // The desktop's outside world but for the modal question before signing, answered "Sign".
    SigningView::Outside outside = SigningView::Outside::standard();
    outside.confirm = [](QWidget*, const QString&, const QString&) { return true; };
    auto* page = new SigningView(window.editor(), window.workspace(), defaults, outside);
    page->setAttribute(Qt::WA_DeleteOnClose);
    page->show();

    // The only Developer ID Application identity is chosen by itself; the stored profile works.
    ASSERT_TRUE(waitFor([page] { return page->startedUp() && page->profileOK().has_value(); }));
    ASSERT_EQ(page->dmgPath(), image);
    ASSERT_TRUE(page->selectedIdentity());
    EXPECT_EQ(page->selectedIdentity()->name, World::identityName);
    EXPECT_EQ(page->profileOK(), true);

    page->signButton()->click();
    ASSERT_TRUE(waitFor([page] { return !page->jobs().running(); }));
    EXPECT_EQ(page->errorText().toStdString(), "");
    EXPECT_TRUE(window.editor()->project().lastExport->signed_);
    EXPECT_FALSE(window.editor()->project().lastExport->notarized);
    // "Notarize" waits for the re-inspection to find the image signed.
    ASSERT_TRUE(waitFor([page] { return page->notarizeButton()->isEnabled(); }));

    page->notarizeButton()->click();
    ASSERT_TRUE(waitFor([page] { return !page->jobs().running(); }));
    EXPECT_EQ(page->errorText().toStdString(), "");
    EXPECT_EQ(page->logView()->lines().last().toStdString(), "Notarized and stapled.");
    EXPECT_EQ(page->submissionSymbol(), QStringLiteral("checkmark.seal.fill"));
    EXPECT_TRUE(window.editor()->project().lastExport->signed_);
    EXPECT_TRUE(window.editor()->project().lastExport->notarized);
    EXPECT_EQ(run(toolPath("xcrun"), {"stapler", "validate", image}).status, 0);
    EXPECT_EQ(run(toolPath("codesign"), {"--verify", "--strict", image}).status, 0);
    page->close();
}

} // namespace
} // namespace vantle
