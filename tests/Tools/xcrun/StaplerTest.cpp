/*
 * Runs the stapler end to end on small disk images made and signed on the spot, with the ticket
 * service replaced by a fake on loopback. The fixture signs an image, derives the record name of
 * its ticket from the CDHash and points VANTLE_TICKET_URL at the fake. Tests then register a
 * ticket under that record, run the tools or call TicketStapler directly, and compare the image's
 * bytes before and after. The last test does without the fixture and has the project's own
 * codesign make the signature. Order matters throughout: an image has to be signed before its
 * CDHash, and so its record, can be known.
 */
#include "FakeNotaryServices.h"
#include "FakeTimestampAuthority.h"
#include "SigningFixtures.h"
#include "Support/ScopedEnvironment.h"
#include "TestDisk.h"
#include "Tools/codesign/SignedCode.h"
#include "Tools/xcrun/NotaryError.h"
#include "Tools/xcrun/TicketStapler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vantle {
namespace {

using platform::udif::test::readFile;
using platform::udif::test::run;
using platform::udif::test::toolPath;

// A disk image signed as the public format lays it out, and the ticket service faked on
// 127.0.0.1 with a ticket for its CDHash.
class Stapler : public ::testing::Test {
protected:
    void SetUp() override {
        const test::Certificates certificates = test::makeCertificates(m_folder.filePath("certificates"));
        const platform::udif::test::TestDisk disk = platform::udif::test::makeTestDisk(m_folder.path());
        m_image = m_folder.filePath("Demo.dmg");
        platform::udif::test::writeImage(disk, platform::udif::ImageFormat::UDZO, m_image);
        QString why;
        ASSERT_TRUE(test::signDiskImage(m_image, certificates, false, &why)) << why.toStdString();
        // Read back from the signed file, since the hash belongs to the signature. The first 20
        // bytes become 40 hex digits, so a record is "2/2/" followed by 40 characters.
        const QByteArray cdHash = codesign::SignedCode::open(m_image).cdHash().left(20);
        m_record = QStringLiteral("2/2/") + QString::fromLatin1(cdHash.toHex());
    }
    // The fixture shares this name with the namespace xcrun. Before "::" C++ looks only for
    // namespaces and types, so xcrun::TicketStapler still resolves inside the tests.
    auto xcrun(const QStringList& arguments) {
        return run(toolPath("xcrun"), QStringList{"stapler"} + arguments);
    }

    QTemporaryDir m_folder;
    QString m_image;
    QString m_record;
    test::FakeNotaryServices m_services{{}, {}, {}};
    // Has to stay below m_services: members are initialised in the order of declaration, and this
    // one asks the running fake for its address.
    test::ScopedEnvironment m_ticketURL{"VANTLE_TICKET_URL", m_services.ticketAddress()};
};

TEST_F(Stapler, StaplesTheTicketForTheImagesCDHashAndTheSignatureStillHolds) {
    const QByteArray ticket = QByteArray("s8ch") + QByteArray(3000, '\x5a');
    m_services.addTicket(m_record, ticket);
    const QByteArray before = readFile(m_image);
    QFile::setPermissions(m_image,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    const auto stapled = xcrun({"staple", m_image});
    // In the check below, 0x7077 keeps Qt's owner (0x7000), group (0x0070) and other (0x0007) bits
    // and drops 0x0700, the current user's. What remains for this image is 0x6044.
    ASSERT_EQ(stapled.status, 0) << stapled.err.toStdString();
    // The new image replaced the old under its name and with its permissions.
    EXPECT_EQ(QFileInfo(m_image).permissions() & 0x7077, // owner, group, others; not "this user"
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    EXPECT_TRUE(stapled.out.contains("The staple and validate action worked!"));

    // The ticket is 4 + 3000 = 3004 bytes, and with the 8 of magic and length that makes 3012, or
    // 0x0bc4, the length searched for below.
    const QByteArray after = readFile(m_image);
    // In its slot the ticket sits in a BlobWrapper: magic, then 8 + its length, big-endian.
    EXPECT_TRUE(after.contains(QByteArray(QByteArray::fromHex("fade0b0100000bc4") + ticket)));
    // Everything in front of the signature is the disk image's own content, which stapling must
    // leave byte for byte as it was.
    const qint64 signatureAt = test::signedImageLayout(m_image).signatureOffset;
    EXPECT_EQ(after.left(signatureAt), before.left(signatureAt));
    EXPECT_EQ(xcrun({"validate", m_image}).status, 0);
    EXPECT_EQ(run(toolPath("codesign"), {"--verify", "--strict", m_image}).status, 0);
    EXPECT_EQ(run(toolPath("hdiutil"), {"verify", m_image}).status, 0);

    // Stapling again replaces the ticket rather than adding a second one.
    const QByteArray newer = QByteArray("s8ch") + QByteArray(100, '\x33');
    m_services.addTicket(m_record, newer);
    ASSERT_EQ(xcrun({"staple", m_image}).status, 0);
    const QByteArray again = readFile(m_image);
    EXPECT_TRUE(again.contains(newer));
    EXPECT_FALSE(again.contains(ticket));
    EXPECT_EQ(run(toolPath("codesign"), {"--verify", "--strict", m_image}).status, 0);
}

TEST_F(Stapler, WithoutATicketOrASignatureNothingChanges) {
    const QByteArray before = readFile(m_image);
    const auto missing = xcrun({"staple", m_image});
    EXPECT_EQ(missing.status, 65);
    EXPECT_TRUE(missing.err.contains("Record not found")) << missing.err.toStdString();
    EXPECT_EQ(readFile(m_image), before);
    EXPECT_EQ(xcrun({"validate", m_image}).status, 65);

    // An image changed after signing gets no ticket, and the service is not asked.
    m_services.addTicket(m_record, "ticket");
    QByteArray changed = before;
    // Flipping one bit changes the byte whatever its value was and leaves the file's length alone.
    // QByteArray copies on write, so `before` keeps the original bytes.
    changed[1000] = char(changed[1000] ^ 1);
    platform::udif::test::writeFile(m_image, changed);
    EXPECT_EQ(xcrun({"staple", m_image}).status, 65);
    EXPECT_EQ(readFile(m_image), changed);
}

// An image replaced after its ticket was looked up keeps its signature without that ticket.
TEST_F(Stapler, ATicketLookedUpForAnotherCDHashIsNotStapled) {
    const QByteArray before = readFile(m_image);
    // Well formed, with 40 digits like a real record, so that only the hash itself fails to match.
    const QString otherRecord = QStringLiteral("2/2/") + QString(40, QLatin1Char('0'));
    EXPECT_THROW(xcrun::TicketStapler::staple(m_image, "s8ch ticket", otherRecord), xcrun::NotaryError);
    EXPECT_EQ(readFile(m_image), before);
    // The same call with the image's own record succeeds, which pins the refusal above on the
    // record and not on the ticket's bytes.
    xcrun::TicketStapler::staple(m_image, "s8ch ticket", m_record);
    EXPECT_TRUE(readFile(m_image).contains("s8ch ticket"));
}

TEST_F(Stapler, AnAddressThatIsNeitherHTTPSNorLoopbackIsRefused) {
    // Overrides the loopback address that the fixture's m_ticketURL has set.
    test::ScopedEnvironment outside("VANTLE_TICKET_URL", QStringLiteral("http://example.com/lookup"));
    const QByteArray before = readFile(m_image);
    const auto refused = xcrun({"staple", m_image});
    EXPECT_EQ(refused.status, 65);
    // A missing ticket also ends in 65, so the message has to name the variable to tell this
    // refusal apart.
    EXPECT_TRUE(refused.err.contains("VANTLE_TICKET_URL")) << refused.err.toStdString();
    EXPECT_EQ(readFile(m_image), before);
}

// The whole way on this system: our codesign signs with a Developer ID-like identity and a
// timestamp, stapler staples, and the signature, its timestamp and the image still hold.
TEST(StaplerWithOurCodesign, StaplesAnImageOurCodesignSigned) {
    QTemporaryDir folder;
    const test::Certificates certificates =
        test::makeCertificates(folder.filePath("certificates"), "extendedKeyUsage=codeSigning",
                               "Developer ID Application: Test Person (TEAMID1234)", "TEAMID1234");
    // The identity goes where XDG_DATA_HOME points, outside the temporary folder. The variable
    // must be set for this test, as an unset one reads as an empty string and the path would start
    // at the root.
    const QString identities = qEnvironmentVariable("XDG_DATA_HOME") + "/Vantle/Identities";
    QDir().mkpath(identities);
    platform::udif::test::writeFile(identities + "/stapler-developer.pem",
                                    readFile(certificates.path("leaf.pem")) +
                                        readFile(certificates.path("ca.pem")) +
                                        readFile(certificates.path("leaf.key")));
    const auto fingerprint =
        run("openssl", {"x509", "-in", certificates.path("leaf.pem"), "-noout", "-fingerprint", "-sha1"});
    // openssl prints a label, "=" and the hash in pairs. Taking what follows "=" and dropping the
    // colons turns "Fingerprint=AB:CD:EF" into "ABCDEF", the form passed to --sign.
    const QString hash = QString::fromUtf8(fingerprint.out).trimmed().section('=', 1).remove(':');
    const QString image = folder.filePath("Demo.dmg");
    platform::udif::test::writeImage(platform::udif::test::makeTestDisk(folder.path()),
                                     platform::udif::ImageFormat::UDZO, image);
    // Stays alive to the end of the test because the second signing asks for a timestamp too.
    const test::FakeTimestampAuthority authority(certificates.folder,
                                                 test::FakeTimestampAuthority::Answer::Stamp);
    const test::ScopedEnvironment timestampURL("VANTLE_TIMESTAMP_URL", authority.address());
    const auto signed_ =
        run(toolPath("codesign"), {"--sign", hash, "--timestamp", "--force", "--verbose", image});
    ASSERT_EQ(signed_.status, 0) << signed_.err.toStdString();

    test::FakeNotaryServices services({}, {}, {});
    const test::ScopedEnvironment ticketURL("VANTLE_TICKET_URL", services.ticketAddress());
    const QByteArray cdHash = codesign::SignedCode::open(image).cdHash().left(20);
    services.addTicket("2/2/" + QString::fromLatin1(cdHash.toHex()),
                       QByteArray("s8ch") + QByteArray(2000, '\x7e'));
    const auto stapled = run(toolPath("xcrun"), {"stapler", "staple", image});
    ASSERT_EQ(stapled.status, 0) << stapled.err.toStdString();
    EXPECT_EQ(run(toolPath("xcrun"), {"stapler", "validate", image}).status, 0);
    const auto verified = run(toolPath("codesign"), {"--verify", "--strict", image});
    EXPECT_EQ(verified.status, 0) << verified.err.toStdString();
    // The description is looked for in err, as codesign writes what -d displays to standard error.
    const auto described = run(toolPath("codesign"), {"-dvvv", image});
    EXPECT_TRUE(described.err.contains("TeamIdentifier=TEAMID1234")) << described.err.toStdString();
    EXPECT_TRUE(described.err.contains("Timestamp=")) << described.err.toStdString();
    EXPECT_EQ(run(toolPath("hdiutil"), {"verify", image}).status, 0);

    // Signing again replaces the signature and the ticket that went with it.
    ASSERT_EQ(run(toolPath("codesign"), {"--sign", hash, "--timestamp", "--force", image}).status, 0);
    EXPECT_EQ(run(toolPath("xcrun"), {"stapler", "validate", image}).status, 65);
    // The temporary folder's clean-up does not reach this file, so it is removed by hand.
    QFile::remove(identities + "/stapler-developer.pem");
}

} // namespace
} // namespace vantle
