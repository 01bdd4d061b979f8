#include "FakeNotaryServices.h"
#include "Support/ScopedEnvironment.h"
#include "SigningFixtures.h"
#include "TestDisk.h"
#include "Tools/codesign/SignedCode.h"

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
        const QByteArray cdHash = codesign::SignedCode::open(m_image).cdHash().left(20);
        m_record = QStringLiteral("2/2/") + QString::fromLatin1(cdHash.toHex());
    }
    auto xcrun(const QStringList& arguments) { return run(toolPath("xcrun"), QStringList{"stapler"} + arguments); }

    QTemporaryDir m_folder;
    QString m_image;
    QString m_record;
    test::FakeNotaryServices m_services{{}, {}, {}};
    test::ScopedEnvironment m_ticketURL{"VANTLE_TICKET_URL", m_services.ticketAddress()};
};

TEST_F(Stapler, StaplesTheTicketForTheImagesCDHashAndTheSignatureStillHolds) {
    const QByteArray ticket = QByteArray("s8ch") + QByteArray(3000, '\x5a');
    m_services.addTicket(m_record, ticket);
    const QByteArray before = readFile(m_image);
    QFile::setPermissions(m_image, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    const auto stapled = xcrun({"staple", m_image});
    ASSERT_EQ(stapled.status, 0) << stapled.err.toStdString();
    // The new image replaced the old under its name and with its permissions.
    EXPECT_EQ(QFileInfo(m_image).permissions() & 0x7077, // owner, group, others; not "this user"
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    EXPECT_TRUE(stapled.out.contains("The staple and validate action worked!"));

    const QByteArray after = readFile(m_image);
    EXPECT_TRUE(after.contains(ticket));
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
    changed[1000] = char(changed[1000] ^ 1);
    platform::udif::test::writeFile(m_image, changed);
    EXPECT_EQ(xcrun({"staple", m_image}).status, 65);
    EXPECT_EQ(readFile(m_image), changed);
}

TEST_F(Stapler, AnAddressThatIsNeitherHttpsNorLoopbackIsRefused) {
    test::ScopedEnvironment outside("VANTLE_TICKET_URL", QStringLiteral("http://example.com/lookup"));
    const QByteArray before = readFile(m_image);
    const auto refused = xcrun({"staple", m_image});
    EXPECT_EQ(refused.status, 65);
    EXPECT_TRUE(refused.err.contains("VANTLE_TICKET_URL")) << refused.err.toStdString();
    EXPECT_EQ(readFile(m_image), before);
}

} // namespace
} // namespace vantle
