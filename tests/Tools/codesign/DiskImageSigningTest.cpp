#include "FakeTimestampAuthority.h"
#include "Platform/Binary/ByteOrder.h"
#include "Platform/UDIF/ImageTrailer.h"
#include "SigningFixtures.h"
#include "Support/ScopedEnvironment.h"
#include "TestDisk.h"
#include "Tools/codesign/CodeDirectory.h"
#include "Tools/codesign/DiskImageCodeDirectory.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <openssl/cms.h>
#include <openssl/objects.h>

namespace vantle {
namespace {

using platform::udif::test::readFile;
using platform::udif::test::run;
using platform::udif::test::toolPath;
using platform::udif::test::writeFile;
using Answer = test::FakeTimestampAuthority::Answer;

struct Output {
    int status;
    QString text;
};

Output tool(const QString& name, const QStringList& arguments) {
    const auto result = run(toolPath(name), arguments);
    return {result.status, QString::fromUtf8(result.out + result.err)};
}

QString sha1Fingerprint(const QString& certificate) {
    const auto result = run("openssl", {"x509", "-in", certificate, "-noout", "-fingerprint", "-sha1"});
    return QString::fromUtf8(result.out).trimmed().section(QLatin1Char('='), 1).remove(QLatin1Char(':'));
}

// The CodeDirectory and the CMS signature of a signed image, as stored.
struct StoredSignature {
    QByteArray codeDirectory;
    QByteArray cms;
};
StoredSignature storedSignature(const QString& image) {
    const QByteArray bytes = readFile(image);
    const test::SignedImageLayout layout = test::signedImageLayout(image);
    const qsizetype directoryLength = binary::loadBE32(bytes.constData() + layout.codeDirectoryOffset + 4);
    return {bytes.mid(layout.codeDirectoryOffset, directoryLength),
            bytes.mid(layout.cmsOffset, layout.cmsLength)};
}

class DiskImageSigning : public ::testing::Test {
protected:
    void SetUp() override {
        m_certificates =
            test::makeCertificates(m_folder.filePath("certificates"), "extendedKeyUsage=codeSigning",
                                   "Developer ID Application: Test Person (TEAMID1234)", "TEAMID1234");
        // The identity's file holds its certificate, its issuer and its key.
        const QString store = qEnvironmentVariable("XDG_DATA_HOME") + "/Vantle/Identities";
        QDir().mkpath(store);
        writeFile(store + "/developer.pem", readFile(m_certificates.path("leaf.pem")) +
                                                readFile(m_certificates.path("ca.pem")) +
                                                readFile(m_certificates.path("leaf.key")));
        m_hash = sha1Fingerprint(m_certificates.path("leaf.pem"));
        ASSERT_EQ(m_hash.size(), 40);
        QDir().mkpath(m_folder.filePath("images"));
        m_image = m_folder.filePath("images/Demo.dmg");
        // A real HFS+ volume, so that 7-Zip finds files to test in the signed image.
        const auto disk = platform::udif::test::makeHFSTestDisk(m_folder.path());
        platform::udif::test::writeImage(disk, platform::udif::ImageFormat::UDZO, m_image);
    }

    Output sign(const QStringList& extra = {"--timestamp", "--force", "--verbose"}) {
        return tool("codesign", QStringList{"--sign", m_hash} + extra + QStringList{m_image});
    }
    // Whatever happened, nothing but the image is left in its folder.
    QStringList imagesFolder() const {
        return QDir(m_folder.filePath("images")).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir m_folder;
    test::Certificates m_certificates;
    QString m_hash;
    QString m_image;
};

TEST_F(DiskImageSigning, ATimestampedSignatureIsAcceptedByEveryReader) {
    const test::FakeTimestampAuthority authority(m_certificates.folder, Answer::Stamp);
    const test::ScopedEnvironment address("VANTLE_TIMESTAMP_URL", authority.address());
    // The identity's hash is matched in any case.
    m_hash = m_hash.toLower();
    const QFileDevice::Permissions permissions =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    QFile::setPermissions(m_image, permissions);
    const Output signed_ = sign();
    ASSERT_EQ(signed_.status, 0) << signed_.text.toStdString();
    EXPECT_EQ(authority.requestCount(), 1);
    // The new image takes the old one's place with its permissions.
    EXPECT_EQ(QFile::permissions(m_image) &
                  ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
              permissions);

    const Output verified = tool("codesign", {"--verify", "--strict", "--verbose=2", m_image});
    EXPECT_EQ(verified.status, 0) << verified.text.toStdString();
    EXPECT_TRUE(verified.text.contains("valid on disk"));

    const Output described = tool("codesign", {"-dvvv", m_image});
    EXPECT_EQ(described.status, 0);
    for (const QString& line : QStringList{
             QStringLiteral("Identifier=Demo\n"), QStringLiteral("Format=disk image\n"),
             QStringLiteral("Page size=none\n"),
             QStringLiteral(
                 "Authority=Developer ID Application: Test Person (TEAMID1234)\nAuthority=Test Root CA\n"),
             QStringLiteral("TeamIdentifier=TEAMID1234\n"),
             QString("Timestamp=" +
                     QLocale::c().toString(QDate::currentDate(), QStringLiteral("MMM d, yyyy")))})
        EXPECT_TRUE(described.text.contains(line)) << line.toStdString() << described.text.toStdString();

    // OpenSSL's own CMS reader accepts the signature over the CodeDirectory.
    const StoredSignature stored = storedSignature(m_image);
    writeFile(m_folder.filePath("cd.bin"), stored.codeDirectory);
    writeFile(m_folder.filePath("cd.cms"), stored.cms);
    const auto opensslVerify = run("openssl", {"cms", "-verify", "-noverify", "-binary", "-inform", "DER",
                                               "-in", m_folder.filePath("cd.cms"), "-content",
                                               m_folder.filePath("cd.bin"), "-out", "/dev/null"});
    EXPECT_EQ(opensslVerify.status, 0) << opensslVerify.err.toStdString();

    // The SHA-256 CDHash attribute names this CodeDirectory.
    const unsigned char* cursor = reinterpret_cast<const unsigned char*>(stored.cms.constData());
    std::unique_ptr<CMS_ContentInfo, void (*)(CMS_ContentInfo*)> cms(
        d2i_CMS_ContentInfo(nullptr, &cursor, long(stored.cms.size())), CMS_ContentInfo_free);
    ASSERT_TRUE(cms);
    CMS_SignerInfo* signer = sk_CMS_SignerInfo_value(CMS_get0_SignerInfos(cms.get()), 0);
    std::unique_ptr<ASN1_OBJECT, void (*)(ASN1_OBJECT*)> cdHashes(OBJ_txt2obj("1.2.840.113635.100.9.2", 1),
                                                                  ASN1_OBJECT_free);
    const int index = CMS_signed_get_attr_by_OBJ(signer, cdHashes.get(), -1);
    ASSERT_GE(index, 0);
    const ASN1_TYPE* value = X509_ATTRIBUTE_get0_type(CMS_signed_get_attr(signer, index), 0);
    ASSERT_EQ(value->type, V_ASN1_SEQUENCE);
    const QByteArray entry(reinterpret_cast<const char*>(value->value.sequence->data),
                           value->value.sequence->length);
    EXPECT_TRUE(entry.endsWith(QCryptographicHash::hash(stored.codeDirectory, QCryptographicHash::Sha256)));
    std::unique_ptr<ASN1_OBJECT, void (*)(ASN1_OBJECT*)> propertyList(
        OBJ_txt2obj("1.2.840.113635.100.9.1", 1), ASN1_OBJECT_free);
    EXPECT_GE(CMS_signed_get_attr_by_OBJ(signer, propertyList.get(), -1), 0);

    // The image's own readers still read it: the signature lies outside the data fork.
    EXPECT_EQ(run(toolPath("hdiutil"), {"verify", m_image}).status, 0);
    const QString sevenZip = QStandardPaths::findExecutable("7zz").isEmpty()
                                 ? QStandardPaths::findExecutable("7z")
                                 : QStandardPaths::findExecutable("7zz");
    if (!sevenZip.isEmpty()) {
        const auto tested = run(sevenZip, {"t", m_image});
        EXPECT_EQ(tested.status, 0) << tested.out.toStdString();
        EXPECT_TRUE(tested.out.contains("Everything is Ok")) << tested.out.toStdString();
    }

    // One changed byte of the image and the signature no longer holds.
    QByteArray bytes = readFile(m_image);
    bytes[4096] = char(bytes[4096] ^ 0x01);
    writeFile(m_image, bytes);
    const Output damaged = tool("codesign", {"--verify", "--strict", m_image});
    EXPECT_EQ(damaged.status, 1);
    EXPECT_TRUE(damaged.text.contains("invalid signature (code or signature have been modified)"));
}

// No timestamp, no signature: whatever went wrong with the authority, the image is as it was.
TEST_F(DiskImageSigning, AFailedTimestampLeavesTheImageByteForByte) {
    const QByteArray before = readFile(m_image);
    const struct {
        const char* what;
        std::optional<Answer> answer; // none: nothing listens
        const char* expected;
    } cases[] = {
        {"unreachable", std::nullopt, "not available"},
        {"wrong nonce", Answer::WrongNonce, "nonce"},
        {"wrong imprint", Answer::WrongImprint, "something other than this signature"},
        {"rejection", Answer::Rejection, "refused to stamp"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        std::optional<test::FakeTimestampAuthority> authority;
        if (entry.answer)
            authority.emplace(m_certificates.folder, *entry.answer);
        const test::ScopedEnvironment address(
            "VANTLE_TIMESTAMP_URL", authority ? authority->address() : test::closedLoopbackAddress());
        const Output signed_ = sign();
        EXPECT_EQ(signed_.status, 1);
        EXPECT_TRUE(signed_.text.contains(entry.expected)) << signed_.text.toStdString();
        EXPECT_EQ(signed_.text.count(QLatin1Char('\n')), 1) << signed_.text.toStdString();
        EXPECT_TRUE(readFile(m_image) == before);
        EXPECT_EQ(imagesFolder(), QStringList{"Demo.dmg"});
    }
}

TEST_F(DiskImageSigning, AKillWhileSigningLeavesTheImageByteForByte) {
    const QByteArray before = readFile(m_image);
    const test::FakeTimestampAuthority authority(m_certificates.folder, Answer::Stall);
    const test::ScopedEnvironment address("VANTLE_TIMESTAMP_URL", authority.address());
    QProcess codesign;
    codesign.start(toolPath("codesign"), {"--sign", m_hash, "--timestamp", "--force", "--verbose", m_image});
    ASSERT_TRUE(codesign.waitForStarted());
    // The request goes out after the new image has been written up to its signature.
    for (int i = 0; i < 600 && authority.requestCount() == 0; ++i)
        QThread::msleep(50);
    ASSERT_EQ(authority.requestCount(), 1);
    codesign.kill();
    codesign.waitForFinished();
    EXPECT_TRUE(readFile(m_image) == before);
    EXPECT_EQ(imagesFolder(), QStringList{"Demo.dmg"});
}

TEST_F(DiskImageSigning, ForceReplacesASignatureAndItsTicket) {
    // A signature with a stapled ticket, made the way the public format lays it out.
    QString why;
    ASSERT_TRUE(test::signDiskImage(m_image, m_certificates, true, &why)) << why.toStdString();
    ASSERT_EQ(run(toolPath("xcrun"), {"stapler", "validate", m_image}).status, 0);
    const QByteArray stapled = readFile(m_image);

    // Without --force a signed image is refused; without --timestamp the signature has no token.
    const Output refused = sign({"--verbose"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.text.contains(m_image + ": is already signed")) << refused.text.toStdString();
    EXPECT_TRUE(readFile(m_image) == stapled);

    const Output replaced = sign({"--force", "--verbose"});
    ASSERT_EQ(replaced.status, 0) << replaced.text.toStdString();
    EXPECT_TRUE(replaced.text.contains("replacing existing signature"));
    EXPECT_EQ(tool("codesign", {"--verify", "--strict", m_image}).status, 0);
    EXPECT_EQ(run(toolPath("xcrun"), {"stapler", "validate", m_image}).status, 65);
    const Output described = tool("codesign", {"-dvvv", m_image});
    EXPECT_TRUE(described.text.contains("TeamIdentifier=TEAMID1234\n"));
    EXPECT_FALSE(described.text.contains("Timestamp="));
    // The new signature takes the old one's place: the image before it is what it was.
    const platform::udif::ImageTrailer trailer =
        platform::udif::ImageTrailer::decode(readFile(m_image).right(platform::udif::ImageTrailer::kSize));
    EXPECT_EQ(readFile(m_image).left(qsizetype(trailer.codeSignatureOffset)),
              stapled.left(qsizetype(trailer.codeSignatureOffset)));
    EXPECT_EQ(run(toolPath("hdiutil"), {"verify", m_image}).status, 0);
}

TEST_F(DiskImageSigning, RefusedRequestsChangeNothing) {
    const QString app = m_folder.filePath("Demo.app");
    QDir().mkpath(app + "/Contents/MacOS");
    const QByteArray before = readFile(m_image);
    const struct {
        QStringList arguments;
        const char* address;
        const char* expected;
    } cases[] = {
        {{"--sign", "0123456789ABCDEF0123456789ABCDEF01234567", "--timestamp", m_image},
         nullptr,
         "no identity found"},
        {{"--sign", m_hash, "--timestamp", m_image},
         "http://timestamp.example.com/ts01",
         "VANTLE_TIMESTAMP_URL"},
        {{"--sign", m_hash, app}, nullptr, "only disk images"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.expected);
        std::optional<test::ScopedEnvironment> address;
        if (entry.address)
            address.emplace("VANTLE_TIMESTAMP_URL", QString::fromLatin1(entry.address));
        const Output output = tool("codesign", entry.arguments);
        EXPECT_EQ(output.status, 1);
        EXPECT_TRUE(output.text.contains(entry.expected)) << output.text.toStdString();
        EXPECT_EQ(output.text.count(QLatin1Char('\n')), 1) << output.text.toStdString();
        EXPECT_TRUE(readFile(m_image) == before);
    }
    EXPECT_EQ(tool("codesign", {"-dvvv", m_image}).status, 1);
}

// What is no disk image, or a damaged one, is refused before anything is written.
TEST_F(DiskImageSigning, DamagedImagesAreRefusedAndLeftAsTheyWere) {
    const QByteArray image = readFile(m_image);
    const qsizetype trailer = image.size() - platform::udif::ImageTrailer::kSize;
    QByteArray pastItsEnd = image;
    binary::storeBE64(pastItsEnd.data() + trailer + 32, uint64_t(image.size())); // the data fork's length
    QString why;
    ASSERT_TRUE(test::signDiskImage(m_image, m_certificates, false, &why)) << why.toStdString();
    QByteArray misplacedSignature = readFile(m_image);
    const qsizetype signedTrailer = misplacedSignature.size() - platform::udif::ImageTrailer::kSize;
    binary::storeBE64(misplacedSignature.data() + signedTrailer + 296,
                      binary::loadBE64(misplacedSignature.constData() + signedTrailer + 296) - 1);
    const struct {
        const char* what;
        QByteArray bytes;
        const char* expected;
    } cases[] = {
        {"no trailer", QByteArray(4096, 'x'), "not a disk image"},
        {"data fork past the end", pastItsEnd, "damaged"},
        {"signature not before the trailer", misplacedSignature, "not where a signature belongs"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        writeFile(m_image, entry.bytes);
        const Output output = sign({"--force"});
        EXPECT_EQ(output.status, 1);
        EXPECT_TRUE(output.text.contains(entry.expected)) << output.text.toStdString();
        EXPECT_TRUE(readFile(m_image) == entry.bytes);
        EXPECT_EQ(imagesFolder(), QStringList{"Demo.dmg"});
    }
}

// Images of 4 GiB and more need the CodeDirectory's 64-bit code limit; the reader finds the
// same limit either way.
TEST(DiskImageCodeDirectory, TheCodeLimitIsReadBackAtEverySize) {
    for (const uint64_t limit :
         {uint64_t(1) << 20, uint64_t(UINT32_MAX), uint64_t(UINT32_MAX) + 1, uint64_t(9) << 30}) {
        SCOPED_TRACE(limit);
        codesign::DiskImageCodeDirectory directory;
        directory.identifier = QStringLiteral("Demo");
        directory.team = QStringLiteral("TEAMID1234");
        directory.codeHash = QByteArray(32, '\x11');
        directory.codeLimit = limit;
        directory.requirements = codesign::DiskImageCodeDirectory::emptyRequirements();
        directory.trailer = QByteArray(512, '\0');
        const codesign::CodeDirectory parsed = codesign::CodeDirectory::parse(directory.encode());
        EXPECT_EQ(parsed.codeLimit(), limit);
        EXPECT_EQ(parsed.identifier(), QStringLiteral("Demo"));
        EXPECT_EQ(parsed.teamIdentifier(), QStringLiteral("TEAMID1234"));
        EXPECT_EQ(parsed.codeSlot(0), directory.codeHash);
        EXPECT_EQ(parsed.pageSize(), 0u);
    }
}

} // namespace
} // namespace vantle
