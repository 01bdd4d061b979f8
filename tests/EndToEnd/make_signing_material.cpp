// Makes what the end-to-end suite signs and notarizes with, never real identities: a test root, a
// "Developer ID Application: Test Person (TEAMID1234)" identity written into the identities
// folder (certificate, its issuer and key in one PEM file, as `security` reads them), a
// time-stamping authority's certificate, and an App Store Connect style EC P-256 key with its key
// id and issuer. The folder keeps what fake_services reads: tsa.pem/tsa.key, notary.pub (the
// key's public half) and notary.json. Prints one line of JSON: the identity's SHA-1 and name,
// and the API key's file, id and issuer.
//
//   make_signing_material <folder> <identities folder>

#include "SigningFixtures.h"
#include "TestDisk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace {

using vantle::platform::udif::test::readFile;
using vantle::platform::udif::test::run;

const QString kIdentityName = QStringLiteral("Developer ID Application: Test Person (TEAMID1234)");
const QString kKeyID = QStringLiteral("E2EKEY1234");
const QString kIssuer = QStringLiteral("69a6de7e-0000-47e3-e053-5b8c7c11a4d1");

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

int fail(const QString& what) {
    std::fprintf(stderr, "make_signing_material: %s\n", qPrintable(what));
    return 1;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_signing_material <folder> <identities folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const QString identities = QString::fromLocal8Bit(argv[2]);
    const auto certificates = vantle::test::makeCertificates(
        folder.absolutePath(), "extendedKeyUsage=codeSigning", kIdentityName, QStringLiteral("TEAMID1234"));
    const QByteArray leaf = readFile(certificates.path("leaf.pem"));
    if (leaf.isEmpty() || !QFile::exists(certificates.path("tsa.pem")))
        return fail(QStringLiteral("openssl made no certificates in %1").arg(folder.absolutePath()));
    if (!QDir().mkpath(identities) ||
        !writeFile(identities + QStringLiteral("/developer.pem"),
                   leaf + readFile(certificates.path("ca.pem")) + readFile(certificates.path("leaf.key"))))
        return fail(QStringLiteral("cannot write the identity into %1").arg(identities));
    const auto fingerprint = run(QStringLiteral("openssl"), {"x509", "-in", certificates.path("leaf.pem"),
                                                             "-noout", "-fingerprint", "-sha1"});

    const QString key = folder.absoluteFilePath(QStringLiteral("AuthKey_%1.p8").arg(kKeyID));
    if (run(QStringLiteral("openssl"),
            {"genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256", "-out", key})
            .status != 0)
        return fail(QStringLiteral("openssl made no API key"));
    const auto publicKey = run(QStringLiteral("openssl"), {"pkey", "-in", key, "-pubout"});
    const QJsonObject notary{{"key", key}, {"keyID", kKeyID}, {"issuer", kIssuer}};
    if (publicKey.status != 0 ||
        !writeFile(folder.absoluteFilePath(QStringLiteral("notary.pub")), publicKey.out) ||
        !writeFile(folder.absoluteFilePath(QStringLiteral("notary.json")), QJsonDocument(notary).toJson()))
        return fail(
            QStringLiteral("cannot write the API key's public half into %1").arg(folder.absolutePath()));

    QJsonObject printed = notary;
    printed.insert(
        "identity",
        QString::fromUtf8(fingerprint.out).trimmed().section(QLatin1Char('='), 1).remove(QLatin1Char(':')));
    printed.insert("identityName", kIdentityName);
    std::printf("%s\n", QJsonDocument(printed).toJson(QJsonDocument::Compact).constData());
    return 0;
}
