// The whole signing road through the application's services with our real tool programs: sign
// with a timestamp, store the notary profile, submit, wait and staple, against the time-stamping
// authority, notary service, upload store and ticket service faked on 127.0.0.1, on an installer
// image made from an app the way an export makes it.

#include "DMGEngine/ProcessRunner.h"
#include "DMGEngine/ToolPaths.h"
#include "FakeNotaryServices.h"
#include "FakeTimestampAuthority.h"
#include "Platform/ToolLocator.h"
#include "Services/AppBundleFixture.h"
#include "Services/CodeSigning.h"
#include "Services/Notarization.h"
#include "SigningFixtures.h"
#include "Support/ScopedEnvironment.h"
#include "TestDisk.h"
#include "TicketsForUploads.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace vantle {
namespace {

using platform::udif::test::readFile;
using platform::udif::test::run;
using platform::udif::test::toolPath;

const QString kIdentityName = QStringLiteral("Developer ID Application: Test Person (TEAMID1234)");
const QString kKeyID = QStringLiteral("ROAD123456");
const QString kIssuer = QStringLiteral("69a6de7e-1234-47e3-e053-5b8c7c11a4d1");
const QString kProfile = QStringLiteral("Vantle Notary");

class SigningRoad : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        const test::Certificates certificates = test::makeCertificates(
            m_folder.filePath("certificates"), "extendedKeyUsage=codeSigning", kIdentityName, "TEAMID1234");
        const QString identities = qEnvironmentVariable("XDG_DATA_HOME") + "/Vantle/Identities";
        QDir(identities).removeRecursively();
        QDir().mkpath(identities);
        ASSERT_TRUE(test::writeFile(identities + "/developer.pem", readFile(certificates.path("leaf.pem")) +
                                                                       readFile(certificates.path("ca.pem")) +
                                                                       readFile(certificates.path("leaf.key"))));
        m_key = m_folder.filePath("AuthKey_ROAD123456.p8");
        ASSERT_EQ(run("openssl",
                      {"genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256", "-out", m_key})
                      .status,
                  0);
        const auto publicKey = run("openssl", {"pkey", "-in", m_key, "-pubout"});
        ASSERT_EQ(publicKey.status, 0);

        m_timestamps = std::make_unique<test::FakeTimestampAuthority>(certificates.folder,
                                                                      test::FakeTimestampAuthority::Answer::Stamp);
        m_services = std::make_unique<test::FakeNotaryServices>(publicKey.out, kKeyID, kIssuer);
        m_services->setStatusSequence({"In Progress", "Accepted"});
        test::issueTicketsForUploads(*m_services);
        const auto set = [this](const char* name, const QString& value) {
            m_environment.push_back(std::make_unique<test::ScopedEnvironment>(name, value));
        };
        set("VANTLE_TIMESTAMP_URL", m_timestamps->address());
        set("VANTLE_NOTARY_URL", m_services->notaryAddress());
        set("VANTLE_UPLOAD_URL", m_services->uploadAddress());
        set("VANTLE_TICKET_URL", m_services->ticketAddress());
        set("VANTLE_NOTARY_POLL_MILLISECONDS", "20");
        // The services reach our tool programs where the build puts them.
        set(platform::ToolLocator::kOverrideFolderVariable, QFileInfo(toolPath("codesign")).path());

        m_image = exportedImage();
    }

    // An installer image holding the app and a link to /Applications, compressed, as an
    // export without a design leaves it.
    QString exportedImage() {
        const QString staging = m_folder.filePath("staging");
        const QString readWrite = m_folder.filePath("staging.dmg");
        const QString image = m_folder.filePath("Demo.dmg");
        QDir().mkpath(staging);
        EXPECT_TRUE(QFile::link("/Applications", staging + "/Applications"));
        EXPECT_TRUE(test::makeAppBundle(staging + "/Demo.app",
                                        {{"CFBundleIdentifier", "com.example.demo"}, {"CFBundleName", "Demo"}}));
        ProcessRunner::runChecked(ToolPaths::kHdiutil,
                                  {"create", "-srcfolder", staging, "-volname", "Demo", "-fs", "HFS+", "-format",
                                   "UDRW", "-size", "8m", "-ov", readWrite},
                                  {}, {});
        ProcessRunner::runChecked(ToolPaths::kHdiutil, {"convert", readWrite, "-format", "UDZO", "-o", image}, {},
                                  {});
        return image;
    }

    static int exitStatus(const QString& tool, const QStringList& arguments) {
        return run(toolPath(tool), arguments).status;
    }

    QTemporaryDir m_folder;
    QString m_key;
    QString m_image;
    std::unique_ptr<test::FakeTimestampAuthority> m_timestamps;
    std::unique_ptr<test::FakeNotaryServices> m_services;
    std::vector<std::unique_ptr<test::ScopedEnvironment>> m_environment;
    CancellationToken m_cancellation;
};

TEST_F(SigningRoad, SignsNotarizesAndStaplesAnExportedImageThatStaysReadable) {
    const QList<SigningIdentity> identities = CodeSigning::identities(m_cancellation);
    ASSERT_EQ(identities.size(), 1);
    EXPECT_EQ(identities.first().name, kIdentityName);

    QStringList lines;
    const auto collect = [&lines](const QString& line) { lines.append(line); };
    CodeSigning::signDiskImage(m_image, identities.first(), collect, m_cancellation);
    EXPECT_EQ(exitStatus("codesign", {"--verify", "--strict", m_image}), 0);
    const auto described = run(toolPath("codesign"), {"-dvvv", m_image});
    const QString description = QString::fromUtf8(described.out + described.err);
    EXPECT_TRUE(description.contains("Authority=" + kIdentityName)) << description.toStdString();
    EXPECT_TRUE(description.contains("TeamIdentifier=TEAMID1234")) << description.toStdString();
    EXPECT_TRUE(description.contains("Timestamp=")) << description.toStdString();
    EXPECT_EQ(m_timestamps->requestCount(), 1);

    Notarization::storeCredentials(kProfile, Notarization::APIKeyCredentials{m_key, kKeyID, kIssuer}, collect,
                                   m_cancellation);
    EXPECT_EQ(Notarization::validateProfile(kProfile, m_cancellation), nullptr);
    const Notarization::Submission submitted = Notarization::submit(m_image, kProfile, collect, m_cancellation);
    EXPECT_EQ(m_services->submissionIDs(), QStringList{submitted.id});
    EXPECT_EQ(m_services->uploads().value(submitted.id), readFile(m_image));
    const Notarization::Submission verdict = Notarization::wait(submitted.id, kProfile, collect, m_cancellation);
    EXPECT_EQ(verdict.status, "Accepted");
    EXPECT_EQ(m_services->statusRequests(), 2);

    Notarization::staple(m_image, collect, m_cancellation);
    EXPECT_EQ(exitStatus("xcrun", {"stapler", "validate", m_image}), 0);
    EXPECT_EQ(exitStatus("codesign", {"--verify", "--strict", m_image}), 0);
    EXPECT_EQ(exitStatus("hdiutil", {"verify", m_image}), 0);
    if (QStandardPaths::findExecutable("7zz").isEmpty())
        GTEST_SKIP() << "7zz is not installed";
    const auto listed = run("7zz", {"l", m_image});
    EXPECT_EQ(listed.status, 0) << listed.err.toStdString();
    EXPECT_TRUE(listed.out.contains("Demo.app")) << listed.out.toStdString();
}

} // namespace
} // namespace vantle
