#include "SigningFixtures.h"
#include "TestDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vantle {
namespace {

using platform::udif::test::run;
using platform::udif::test::toolPath;

QString identitiesFolder() {
    return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Vantle/Identities");
}

QString sha1Fingerprint(const QString& certificate) {
    const auto result = run("openssl", {"x509", "-in", certificate, "-noout", "-fingerprint", "-sha1"});
    return QString::fromUtf8(result.out).trimmed().section(QLatin1Char('='), 1).remove(QLatin1Char(':'));
}

TEST(Security, AnEmptyStoreListsNoIdentities) {
    QDir(identitiesFolder()).removeRecursively();
    const auto result = run(toolPath("security"), {"find-identity", "-v", "-p", "codesigning"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "     0 valid identities found\n");
}

// The listing in security's own form; pairs that cannot sign code are left out.
TEST(Security, ValidCodeSigningPairsAreListedInTheKeychainToolsForm) {
    QTemporaryDir folder;
    const test::Certificates signing = test::makeCertificates(folder.filePath("signing"));
    const test::Certificates server =
        test::makeCertificates(folder.filePath("server"), "extendedKeyUsage=serverAuth");
    const QString store = identitiesFolder();
    QDir(store).removeRecursively();
    QDir().mkpath(store);
    // A PEM certificate with its key beside it, the same pair as PKCS #12, a server certificate,
    // and a certificate whose key is missing.
    QFile::copy(signing.path("leaf.pem"), store + "/a-developer.pem");
    QFile::copy(signing.path("leaf.key"), store + "/a-developer.key");
    ASSERT_EQ(
        run("openssl", {"pkcs12", "-export", "-in", signing.path("leaf.pem"), "-inkey",
                        signing.path("leaf.key"), "-passout", "pass:", "-out", store + "/b-developer.p12"})
            .status,
        0);
    QFile::copy(server.path("leaf.pem"), store + "/c-server.pem");
    QFile::copy(server.path("leaf.key"), store + "/c-server.key");
    QFile::copy(signing.path("ca.pem"), store + "/d-no-key.pem");

    const auto result = run(toolPath("security"), {"find-identity", "-v", "-p", "codesigning"});
    EXPECT_EQ(result.status, 0);
    const QString hash = sha1Fingerprint(signing.path("leaf.pem"));
    ASSERT_EQ(hash.size(), 40);
    const QString line = "\"" + signing.leafName + "\"\n";
    EXPECT_EQ(QString::fromUtf8(result.out),
              "  1) " + hash + " " + line + "  2) " + hash + " " + line + "     2 valid identities found\n");
    QDir(store).removeRecursively();
}

TEST(Security, OtherCommandsAreRefused) {
    const auto result = run(toolPath("security"), {"delete-identity", "-Z", "ABC"});
    EXPECT_NE(result.status, 0);
    EXPECT_TRUE(result.out.isEmpty());
}

} // namespace
} // namespace vantle
