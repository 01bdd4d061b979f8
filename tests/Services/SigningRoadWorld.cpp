/*
 * Sets up the surroundings of the signing test in a fixed order: certificates, the identity file,
 * the API key, the fakes, and last the environment variables that lead the services to them. Each
 * step uses results of earlier ones, and a failure found on the way fills why and returns with
 * ready still false. The second function makes the image to be signed, by building a folder,
 * imaging it and compressing the result.
 */
#include "SigningRoadWorld.h"

#include "AppBundle/AppBundleFixture.h"
#include "DMGEngine/ProcessRunner.h"
#include "DMGEngine/ToolPaths.h"
#include "Platform/Error.h"
#include "Platform/ToolLocator.h"
#include "SigningFixtures.h"
#include "TestDisk.h"
#include "TicketsForUploads.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vantle::test {

using platform::udif::test::readFile;
using platform::udif::test::run;
using platform::udif::test::toolPath;

SigningRoadWorld::SigningRoadWorld(const QString& folder) {
    const Certificates certificates = makeCertificates(folder + QStringLiteral("/certificates"),
                                                       QStringLiteral("extendedKeyUsage=codeSigning"),
                                                       identityName, QStringLiteral("TEAMID1234"));
    // The identity's file holds its certificate, its issuer and its key.
    const QString identities = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Vantle/Identities");
    // Emptied first, so that an identity left by an earlier run cannot show up in the listing,
    // where the test expects one.
    QDir(identities).removeRecursively();
    QDir().mkpath(identities);
    const QByteArray identity = readFile(certificates.path("leaf.pem")) +
                                readFile(certificates.path("ca.pem")) +
                                readFile(certificates.path("leaf.key"));
    // Searching for the key's header catches an identity without its private key, which could be
    // written to disk without error but could not sign.
    if (!writeFile(identities + QStringLiteral("/developer.pem"), identity) ||
        !identity.contains("PRIVATE KEY")) {
        why = QStringLiteral("the test identity was not made");
        return;
    }
    keyPath = folder + QStringLiteral("/AuthKey_ROAD123456.p8");
    const auto key = run(QStringLiteral("openssl"), {"genpkey", "-algorithm", "EC", "-pkeyopt",
                                                     "ec_paramgen_curve:P-256", "-out", keyPath});
    // With no output file named, openssl prints the public key, and publicKey.out hands it to the
    // fake notary services below. The private half stays in keyPath for the client side.
    const auto publicKey = run(QStringLiteral("openssl"), {"pkey", "-in", keyPath, "-pubout"});
    if (key.status != 0 || publicKey.status != 0) {
        why = QString::fromUtf8(key.err + publicKey.err);
        return;
    }

    timestamps =
        std::make_unique<FakeTimestampAuthority>(certificates.folder, FakeTimestampAuthority::Answer::Stamp);
    services = std::make_unique<FakeNotaryServices>(publicKey.out, keyID, issuer);
    // One answer for each status request, so a client has to poll past the first one to reach a
    // verdict.
    services->setStatusSequence({QStringLiteral("In Progress"), QStringLiteral("Accepted")});
    issueTicketsForUploads(*services);
    // The variables last as long as the environment member. It is declared after the fakes and so
    // destroyed before them, which means that no variable set here outlives the server it names.
    const auto set = [this](const char* name, const QString& value) {
        environment.push_back(std::make_unique<ScopedEnvironment>(name, value));
    };
    set("VANTLE_TIMESTAMP_URL", timestamps->address());
    set("VANTLE_NOTARY_URL", services->notaryAddress());
    set("VANTLE_UPLOAD_URL", services->uploadAddress());
    set("VANTLE_TICKET_URL", services->ticketAddress());
    set("VANTLE_NOTARY_POLL_MILLISECONDS", QStringLiteral("20"));
    // The services reach our tool programs where the build puts them.
    set(platform::ToolLocator::kOverrideFolderVariable,
        QFileInfo(toolPath(QStringLiteral("codesign"))).path());
    // Set as the very last step, so an early return above leaves it false.
    ready = true;
}

QString exportedInstallerImage(const QString& folder) {
    const QString staging = folder + QStringLiteral("/staging");
    const QString readWrite = folder + QStringLiteral("/staging.dmg");
    const QString image = folder + QStringLiteral("/Demo.dmg");
    QDir().mkpath(staging);
    if (!QFile::link(QStringLiteral("/Applications"), staging + QStringLiteral("/Applications")) ||
        !makeAppBundle(staging + QStringLiteral("/Demo.app"),
                       {{"CFBundleIdentifier", "com.example.demo"}, {"CFBundleName", "Demo"}}))
        return {};
    // runChecked reports a failed tool by throwing; the catch turns that into the empty path that
    // callers test for.
    try {
        ProcessRunner::runChecked(ToolPaths::kHdiutil,
                                  {"create", "-srcfolder", staging, "-volname", "Demo", "-fs", "HFS+",
                                   "-format", "UDRW", "-size", "8m", "-ov", readWrite},
                                  {}, {});
        // The image is first made writable (UDRW) and then converted to compressed, read-only
        // UDZO, as two separate files. Only the second is returned, so staging folder and first
        // image can go afterwards.
        ProcessRunner::runChecked(ToolPaths::kHdiutil, {"convert", readWrite, "-format", "UDZO", "-o", image},
                                  {}, {});
    } catch (const Error&) {
        return {};
    }
    QDir(staging).removeRecursively();
    QFile::remove(readWrite);
    return image;
}

} // namespace vantle::test
