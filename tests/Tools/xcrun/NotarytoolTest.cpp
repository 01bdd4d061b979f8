#include "FakeNotaryServices.h"
#include "Support/ScopedEnvironment.h"
#include "TestDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

namespace vantle {
namespace {

using platform::udif::test::readFile;
using platform::udif::test::run;
using platform::udif::test::toolPath;
using platform::udif::test::writeFile;

const QString kKeyID = QStringLiteral("ABC123DEFG");
const QString kIssuer = QStringLiteral("69a6de7e-1234-47e3-e053-5b8c7c11a4d1");

QString storeFolder() {
    return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Vantle/NotaryProfiles");
}

int mode(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 0777) : -1;
}

// The notary service, upload store and ticket service faked on 127.0.0.1, the tool pointed at
// them, and an API key made by the test (its public half given to the fake notary service).
class Notarytool : public ::testing::Test {
protected:
    void SetUp() override {
        QDir(storeFolder()).removeRecursively();
        m_key = m_folder.filePath("AuthKey_ABC123DEFG.p8");
        ASSERT_EQ(run("openssl",
                      {"genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256", "-out", m_key})
                      .status,
                  0);
        const auto publicKey = run("openssl", {"pkey", "-in", m_key, "-pubout"});
        ASSERT_EQ(publicKey.status, 0);
        m_services = std::make_unique<test::FakeNotaryServices>(publicKey.out, kKeyID, kIssuer);
        m_notaryURL =
            std::make_unique<test::ScopedEnvironment>("VANTLE_NOTARY_URL", m_services->notaryAddress());
        m_uploadURL =
            std::make_unique<test::ScopedEnvironment>("VANTLE_UPLOAD_URL", m_services->uploadAddress());
        m_image = m_folder.filePath("Demo 1.0.dmg");
        QByteArray bytes(3 << 20, '\0');
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 7919) >> 5);
        writeFile(m_image, bytes);
    }
    void TearDown() override { QDir(storeFolder()).removeRecursively(); }

    auto xcrun(const QStringList& arguments) {
        return run(toolPath("xcrun"), QStringList{"notarytool"} + arguments);
    }
    auto storeCredentials(const QString& key) {
        return xcrun(
            {"store-credentials", "Vantle Notary", "--key", key, "--key-id", kKeyID, "--issuer", kIssuer});
    }
    static QJsonObject object(const QByteArray& out) { return QJsonDocument::fromJson(out).object(); }

    QTemporaryDir m_folder;
    QString m_key;
    QString m_image;
    std::unique_ptr<test::FakeNotaryServices> m_services;
    std::unique_ptr<test::ScopedEnvironment> m_notaryURL;
    std::unique_ptr<test::ScopedEnvironment> m_uploadURL;
    test::ScopedEnvironment m_poll{"VANTLE_NOTARY_POLL_MILLISECONDS", QStringLiteral("20")};
};

TEST_F(Notarytool, StoresSubmitsWaitsAndFetchesTheLog) {
    const auto stored = storeCredentials(m_key);
    ASSERT_EQ(stored.status, 0) << stored.err.toStdString();
    // One authenticated request proved the key before anything was stored, privately.
    EXPECT_EQ(m_services->notaryRequests(), 1);
    EXPECT_EQ(mode(storeFolder()), 0700);
    // One file is the whole profile, so it is replaced whole.
    EXPECT_EQ(mode(storeFolder() + "/Vantle Notary.json"), 0600);
    EXPECT_EQ(
        object(readFile(storeFolder() + "/Vantle Notary.json")).value("privateKey").toString().toLatin1(),
        readFile(m_key));
    EXPECT_EQ(QDir(storeFolder()).entryList(QDir::Files), QStringList{"Vantle Notary.json"});
    EXPECT_FALSE(stored.out.contains("PRIVATE KEY") || stored.err.contains("PRIVATE KEY"));

    m_services->setStatusSequence({"In Progress", "In Progress", "Accepted"});
    const auto submitted =
        xcrun({"submit", m_image, "--keychain-profile", "Vantle Notary", "--output-format", "json"});
    ASSERT_EQ(submitted.status, 0) << submitted.err.toStdString();
    // One JSON object on standard output; progress on standard error.
    const QJsonObject submission = object(submitted.out);
    const QString id = submission.value("id").toString();
    EXPECT_EQ(m_services->submissionIDs(), QStringList{id});
    EXPECT_EQ(submission.value("message").toString(), "Successfully uploaded file");
    EXPECT_TRUE(submitted.err.contains("Upload progress: 100.00%")) << submitted.err.toStdString();
    // The store checked the signature over what arrived: the file, byte for byte.
    EXPECT_EQ(m_services->uploads().value(id), readFile(m_image));

    const auto waited = xcrun({"wait", id, "--keychain-profile", "Vantle Notary", "--output-format", "json"});
    EXPECT_EQ(waited.status, 0) << waited.err.toStdString();
    EXPECT_EQ(object(waited.out).value("status").toString(), "Accepted");
    EXPECT_EQ(object(waited.out).value("id").toString(), id);
    EXPECT_EQ(waited.err.count("Current status: In Progress"), 2);
    EXPECT_EQ(m_services->statusRequests(), 3);

    m_services->setLog("{\"jobId\": \"" + id.toLatin1() + "\", \"status\": \"Accepted\"}\n");
    const auto logged = xcrun({"log", id, "--keychain-profile", "Vantle Notary"});
    EXPECT_EQ(logged.status, 0) << logged.err.toStdString();
    EXPECT_EQ(logged.out, "{\"jobId\": \"" + id.toLatin1() + "\", \"status\": \"Accepted\"}\n");

    const auto history = xcrun({"history", "--keychain-profile", "Vantle Notary", "--output-format", "json"});
    EXPECT_EQ(history.status, 0) << history.err.toStdString();
    EXPECT_EQ(object(history.out).value("history").toArray().first().toObject().value("id").toString(), id);
}

// Profiles stored in the earlier form, settings and key in two files, are still read.
TEST_F(Notarytool, AProfileStoredAsTwoFilesIsStillRead) {
    QDir().mkpath(storeFolder());
    writeFile(storeFolder() + "/Old.json",
              "{\"keyID\": \"" + kKeyID.toLatin1() + "\", \"issuer\": \"" + kIssuer.toLatin1() + "\"}");
    writeFile(storeFolder() + "/Old.p8", readFile(m_key));
    const auto history = xcrun({"history", "--keychain-profile", "Old"});
    EXPECT_EQ(history.status, 0) << history.err.toStdString();
    EXPECT_EQ(m_services->notaryRequests(), 1);
}

// Validating credentials needs the service's answer, not every entry of the history.
TEST_F(Notarytool, AnUnreadableHistoryEntryDoesNotKeepCredentialsFromBeingStored) {
    m_services->addUnreadableHistoryEntry();
    const auto stored = storeCredentials(m_key);
    EXPECT_EQ(stored.status, 0) << stored.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(storeFolder() + "/Vantle Notary.json"));
}

TEST_F(Notarytool, AnInvalidVerdictIsReportedWithItsStatus) {
    ASSERT_EQ(storeCredentials(m_key).status, 0);
    m_services->setStatusSequence({"In Progress", "Invalid"});
    const auto submitted = xcrun(
        {"submit", m_image, "--keychain-profile", "Vantle Notary", "--wait", "--output-format", "json"});
    EXPECT_EQ(submitted.status, 1);
    EXPECT_EQ(object(submitted.out).value("status").toString(), "Invalid") << submitted.out.toStdString();
}

// A log beyond 4 MiB is cut there, and the tool says so.
TEST_F(Notarytool, ALongLogIsCutWithANote) {
    ASSERT_EQ(storeCredentials(m_key).status, 0);
    const auto submitted =
        xcrun({"submit", m_image, "--keychain-profile", "Vantle Notary", "--output-format", "json"});
    const QString id = object(submitted.out).value("id").toString();
    ASSERT_FALSE(id.isEmpty()) << submitted.err.toStdString();
    m_services->setLog(QByteArray(5 << 20, 'x'));
    const auto logged = xcrun({"log", id, "--keychain-profile", "Vantle Notary"});
    EXPECT_EQ(logged.status, 0) << logged.err.toStdString();
    EXPECT_EQ(logged.out, QByteArray(4 << 20, 'x') + '\n');
    EXPECT_TRUE(logged.err.contains("only its beginning is shown")) << logged.err.toStdString();
}

TEST_F(Notarytool, ABadKeyStoresNothing) {
    const QString rsa = m_folder.filePath("rsa.p8");
    const QString p384 = m_folder.filePath("p384.p8");
    const QString other = m_folder.filePath("other.p8");
    const QString text = m_folder.filePath("text.p8");
    run("openssl", {"genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-out", rsa});
    run("openssl", {"genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-384", "-out", p384});
    run("openssl", {"genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256", "-out", other});
    writeFile(text, "not a key\n");
    const struct {
        const char* what;
        QString key;
        const char* says;
        int requests;
    } cases[] = {
        {"RSA", rsa, "not an App Store Connect API key", 0},
        {"P-384", p384, "not an App Store Connect API key", 0},
        {"text", text, "not an App Store Connect API key", 0},
        {"missing", m_folder.filePath("missing.p8"), "could not be read", 0},
        // A well-formed key the service does not know: its token is refused.
        {"unknown to the service", other, "refused the API key's token", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = m_services->notaryRequests();
        const auto stored = storeCredentials(c.key);
        EXPECT_EQ(stored.status, 1);
        EXPECT_TRUE(stored.err.contains(c.says)) << stored.err.toStdString();
        EXPECT_EQ(m_services->notaryRequests() - before, c.requests);
        EXPECT_FALSE(QFileInfo::exists(storeFolder() + "/Vantle Notary.json"));
        EXPECT_FALSE(QFileInfo::exists(storeFolder() + "/Vantle Notary.p8"));
    }
}

TEST_F(Notarytool, TheAppleIDMethodIsRefusedWithOneLine) {
    const auto stored = xcrun({"store-credentials", "Vantle Notary", "--apple-id", "dev@example.com",
                               "--team-id", "TEAM123456", "--password", "@env:VANTLE_NOTARY_PASSWORD"});
    EXPECT_EQ(stored.status, 1);
    EXPECT_EQ(stored.err.count('\n'), 1);
    EXPECT_TRUE(stored.err.contains("Apple ID method has no public API")) << stored.err.toStdString();
    EXPECT_EQ(m_services->notaryRequests(), 0);
    EXPECT_FALSE(QFileInfo::exists(storeFolder() + "/Vantle Notary.json"));
}

// The service's clock is an hour ahead: every token the tool makes has expired there.
TEST_F(Notarytool, AnExpiredTokenIsRefusedByTheServiceAndTheToolSaysSo) {
    ASSERT_EQ(storeCredentials(m_key).status, 0);
    m_services->setClockOffset(3600);
    const auto history = xcrun({"history", "--keychain-profile", "Vantle Notary", "--output-format", "json"});
    EXPECT_EQ(history.status, 1);
    EXPECT_TRUE(history.err.contains("refused the API key's token (HTTP 401)")) << history.err.toStdString();
    EXPECT_EQ(m_services->refusedTokens(), 1);
    EXPECT_TRUE(history.out.isEmpty());
}

TEST_F(Notarytool, OnlyAUUIDIsTakenAsASubmissionID) {
    ASSERT_EQ(storeCredentials(m_key).status, 0);
    const int before = m_services->notaryRequests();
    for (const QString& id : {QStringLiteral("../submissions"), QStringLiteral("abc"),
                              QStringLiteral("2d6e3f84-6b2c-4c3f-9a53-2b1c8f0e0a6f\n"),
                              QStringLiteral("{2d6e3f84-6b2c-4c3f-9a53-2b1c8f0e0a6f}"),
                              QStringLiteral("2d6e3f84-6b2c-4c3f-9a53-2b1c8f0e0a6f/logs")}) {
        for (const char* command : {"wait", "log"}) {
            SCOPED_TRACE(id.toStdString() + " " + command);
            const auto result = xcrun({command, id, "--keychain-profile", "Vantle Notary"});
            EXPECT_EQ(result.status, 1);
            EXPECT_TRUE(result.err.contains("a submission id is a UUID")) << result.err.toStdString();
        }
    }
    EXPECT_EQ(m_services->notaryRequests(), before);
}

TEST_F(Notarytool, SIGTERMEndsWaitAtOnce) {
    ASSERT_EQ(storeCredentials(m_key).status, 0);
    m_services->setStatusSequence({"In Progress"});
    const auto submitted =
        xcrun({"submit", m_image, "--keychain-profile", "Vantle Notary", "--output-format", "json"});
    const QString id = object(submitted.out).value("id").toString();
    ASSERT_FALSE(id.isEmpty());

    QProcess waiting;
    waiting.start(toolPath("xcrun"), {"notarytool", "wait", id, "--keychain-profile", "Vantle Notary"});
    ASSERT_TRUE(waiting.waitForStarted());
    for (int i = 0; i < 500 && m_services->statusRequests() < 3; ++i)
        QThread::msleep(10);
    ASSERT_GE(m_services->statusRequests(), 3);
    waiting.terminate();
    EXPECT_TRUE(waiting.waitForFinished(5000));
    EXPECT_EQ(waiting.exitStatus(), QProcess::CrashExit);
}

TEST(Xcrun, FindNamesThisProgramForBothTools) {
    for (const char* tool : {"notarytool", "stapler"}) {
        const auto found = run(toolPath("xcrun"), {"--find", tool});
        EXPECT_EQ(found.status, 0);
        EXPECT_EQ(QString::fromUtf8(found.out).trimmed(), QFileInfo(toolPath("xcrun")).canonicalFilePath());
    }
    EXPECT_EQ(run(toolPath("xcrun"), {"--find", "altool"}).status, 1);
}

} // namespace
} // namespace vantle
