// The whole signing road through the application's services with our real tool programs: sign
// with a timestamp, store the notary profile, submit, wait and staple, against the services
// faked on 127.0.0.1, on an installer image made from an app the way an export makes it.

#include "Services/CodeSigning.h"
#include "Services/Notarization.h"
#include "SigningRoadWorld.h"
#include "TestDisk.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vantle {
namespace {

using platform::udif::test::readFile;
using platform::udif::test::run;
using platform::udif::test::toolPath;
using World = test::SigningRoadWorld;

// The name under which storeCredentials keeps the key; validateProfile, submit and wait find it
// again by this name alone.
const QString kProfile = QStringLiteral("Vantle Notary");

int exitStatus(const QString& tool, const QStringList& arguments) {
    return run(toolPath(tool), arguments).status;
}

TEST(SigningRoad, SignsNotarizesAndStaplesAnExportedImageThatStaysReadable) {
    QTemporaryDir folder;
    // Declared after the folder, so it is destroyed first, while its files still exist. It must
    // live through the whole test because it holds the fakes and the environment that leads to
    // them.
    World world(folder.path());
    ASSERT_TRUE(world.ready) << world.why.toStdString();
    const QString image = test::exportedInstallerImage(folder.path());
    ASSERT_FALSE(image.isEmpty());
    const CancellationToken cancellation;
    QStringList lines;
    const auto collect = [&lines](const QString& line) { lines.append(line); };

    const SigningIdentityListing listing = CodeSigning::identities(cancellation);
    ASSERT_EQ(listing.outcome, SigningIdentityListing::Outcome::listed) << listing.failure.toStdString();
    const QList<SigningIdentity>& identities = listing.identities;
    // The world empties the identities store before writing its own, so exactly one is listed.
    ASSERT_EQ(identities.size(), 1);
    EXPECT_EQ(identities.first().name, World::identityName);
    CodeSigning::signDiskImage(image, identities.first(), collect, cancellation);
    EXPECT_EQ(exitStatus("codesign", {"--verify", "--strict", image}), 0);
    const auto described = run(toolPath("codesign"), {"-dvvv", image});
    // Both output streams are joined, so the checks below hold whichever one codesign writes its
    // description to.
    const QString description = QString::fromUtf8(described.out + described.err);
    EXPECT_TRUE(description.contains("Authority=" + World::identityName)) << description.toStdString();
    EXPECT_TRUE(description.contains("TeamIdentifier=TEAMID1234")) << description.toStdString();
    EXPECT_TRUE(description.contains("Timestamp=")) << description.toStdString();
    // One signature asks for one timestamp; a second request would mean that signing ran twice or
    // retried.
    EXPECT_EQ(world.timestamps->requestCount(), 1);

    Notarization::storeCredentials(
        kProfile, Notarization::APIKeyCredentials{world.keyPath, World::keyID, World::issuer}, collect,
        cancellation);
    // Null means that there is no complaint about the profile.
    EXPECT_EQ(Notarization::validateProfile(kProfile, cancellation), nullptr);
    const Notarization::Submission submitted = Notarization::submit(image, kProfile, collect, cancellation);
    EXPECT_EQ(world.services->submissionIDs(), QStringList{submitted.id});
    // Compared before stapling, which changes the image file; afterwards the uploaded bytes would
    // no longer match it.
    EXPECT_EQ(world.services->uploads().value(submitted.id), readFile(image));
    const Notarization::Submission verdict =
        Notarization::wait(submitted.id, kProfile, collect, cancellation);
    EXPECT_EQ(verdict.status, "Accepted");
    // The fake answers "In Progress" and then "Accepted", so wait has to ask exactly twice: once
    // to learn that it must go on and once for the verdict.
    EXPECT_EQ(world.services->statusRequests(), 2);

    Notarization::staple(image, collect, cancellation);
    EXPECT_EQ(exitStatus("xcrun", {"stapler", "validate", image}), 0);
    // Verified a second time because the ticket is added to an image that is already signed, and
    // must break neither the signature nor the image's checksums.
    EXPECT_EQ(exitStatus("codesign", {"--verify", "--strict", image}), 0);
    EXPECT_EQ(exitStatus("hdiutil", {"verify", image}), 0);
    // Comes last because the skip leaves the test here; the checks above have run by then on every
    // machine.
    if (QStandardPaths::findExecutable("7zz").isEmpty())
        GTEST_SKIP() << "7zz is not installed";
    const auto listed = run("7zz", {"l", image});
    EXPECT_EQ(listed.status, 0) << listed.err.toStdString();
    EXPECT_TRUE(listed.out.contains("Demo.app")) << listed.out.toStdString();
}

} // namespace
} // namespace vantle
