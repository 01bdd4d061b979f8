#include "Tools/codesign/CMSSignature.h"

#include "SigningFixtures.h"
#include "TestDisk.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <malloc.h>

namespace vantle::codesign {
namespace {

using platform::udif::test::readFile;
using platform::udif::test::run;
using platform::udif::test::writeFile;

// A detached signature over `content` whose SignedData lists a digest OpenSSL does not know,
// while its signer's own digest (the one over the signed attributes) stays SHA-256.
QByteArray signatureNamingAnUnknownDigest(const QString& folder, const QByteArray& content) {
    const test::Certificates certificates = test::makeCertificates(folder);
    writeFile(certificates.path("content.bin"), content);
    const auto signing =
        run("openssl", {"cms", "-sign", "-binary", "-in", certificates.path("content.bin"), "-signer",
                        certificates.path("leaf.pem"), "-inkey", certificates.path("leaf.key"), "-md",
                        "sha256", "-outform", "DER", "-out", certificates.path("signature.der")});
    EXPECT_EQ(signing.status, 0) << signing.err.toStdString();
    QByteArray der = readFile(certificates.path("signature.der"));
    // The first SHA-256 identifier is the SignedData's list of digests, before the signer's.
    const QByteArray sha256 = QByteArray::fromHex("0609608648016503040201");
    const qsizetype at = der.indexOf(sha256);
    EXPECT_GE(at, 0);
    der[at + sha256.size() - 1] = char(0x7f);
    return der;
}

// OpenSSL 3.0 lost a copy of the content at each check of such a signature: a signature in a
// hostile app made every verification hold on to memory for good.
TEST(CMSSignature, CheckingASignatureOfAnUnknownDigestKeepsNoMemory) {
    QTemporaryDir folder;
    const QByteArray content("code directory");
    const CMSSignature signature(signatureNamingAnUnknownDigest(folder.path(), content));
    EXPECT_FALSE(signature.verifies(content));

    constexpr int kChecks = 20'000;
    const size_t before = mallinfo2().uordblks;
    for (int i = 0; i < kChecks; ++i)
        signature.verifies(content);
    const size_t after = mallinfo2().uordblks;
    // Each lost copy was some hundreds of bytes; a few bytes per check is noise.
    EXPECT_LT(after, before + size_t(kChecks) * 8) << (after - before) / kChecks << " bytes kept per check";
}

} // namespace
} // namespace vantle::codesign
