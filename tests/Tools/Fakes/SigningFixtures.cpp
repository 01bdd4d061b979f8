/*
 * Makes short-lived test certificates, signs a disk image with them and finds the parts of the
 * signature again. makeCertificates has to run first, since signing takes its keys, certificates
 * and configuration from the folder it fills. Signing hashes the image's content and trailer into
 * a code directory, signs that with the openssl tool, optionally adds a timestamp and a ticket,
 * and puts the packed result between content and trailer. Work files have fixed names in the
 * certificate folder, so two signings that share a folder overwrite each other's files and must
 * not overlap.
 */
#include "SigningFixtures.h"

#include "Platform/Binary/ByteOrder.h"
#include "Platform/UDIF/ImageTrailer.h"
#include "TestDisk.h"

#include <QCryptographicHash>
#include <QDir>
#include <memory>
#include <openssl/cms.h>
#include <openssl/objects.h>

namespace vantle::test {

using platform::udif::ImageTrailer;
using platform::udif::test::readFile;
using platform::udif::test::run;
using platform::udif::test::writeFile;

namespace {

// The tool's error output reaches *why only on failure, and a null why discards it.
bool openssl(const QStringList& arguments, QString* why) {
    const auto result = run(QStringLiteral("openssl"), arguments);
    if (result.status != 0 && why)
        *why = QString::fromUtf8(result.err);
    return result.status == 0;
}

QByteArray be32(uint32_t value) {
    QByteArray bytes(4, '\0');
    binary::storeBE32(bytes.data(), value);
    return bytes;
}

QByteArray sha256(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// Both are positions in the trailer, not sizes: the signature's offset is stored in the 8 bytes at
// 296 and its length in the 8 bytes at 304.
constexpr int kTrailerSignatureOffset = 296;
constexpr int kTrailerSignatureLength = 304;
QByteArray codeDirectory(const QByteArray& content, const QByteArray& requirements, const QByteArray& trailer,
                         TrailerSlot trailerSlot) {
    // Slots count down to 1 ahead of the code hash, so leaving out the trailer's slot 6 also drops
    // the empty slots 5 to 3 and keeps just 2 and 1.
    const int kSpecialSlots = trailerSlot == TrailerSlot::Missing ? 2 : 6;
    const QByteArray identifier = QByteArrayLiteral("Demo\0");
    const uint32_t header = 48; // through the scatter offset of version 0x20100
    const uint32_t identOffset = header;
    // Points at the code slot's hash, with the special slots stored before it. The identifier is 5
    // bytes with its NUL, so six special slots give 48 + 5 + 192 = 245, and two give 48 + 5 + 64 =
    // 117.
    const uint32_t hashOffset = identOffset + uint32_t(identifier.size()) + kSpecialSlots * 32;
    QByteArray cd;
    cd += be32(0xfade0c02);
    cd += be32(0); // length, below
    cd += be32(0x20100);
    cd += be32(0); // flags
    cd += be32(hashOffset);
    cd += be32(identOffset);
    cd += be32(kSpecialSlots);
    cd += be32(1); // one code slot
    cd += be32(uint32_t(content.size()));
    cd += char(32); // hash size
    cd += char(2);  // SHA-256
    cd += char(0);  // platform
    cd += char(0);  // page size: the whole code is one page
    cd += be32(0);  // spare
    cd += be32(0);  // scatter offset
    cd += identifier;
    // Special slots 6 down to 1: the trailer's hash, nothing, nothing, nothing, the requirements, nothing.
    QByteArray zeroTrailer = trailer;
    // The signature's length is known only after this directory has been packed into it, so the
    // hash is taken with that field as zeros. The offset field is hashed as it stands, so the
    // caller must set it first.
    zeroTrailer.replace(kTrailerSignatureLength, 8, QByteArray(8, '\0'));
    if (trailerSlot != TrailerSlot::Missing) {
        cd += trailerSlot == TrailerSlot::Zero ? QByteArray(32, '\0') : sha256(zeroTrailer);
        cd += QByteArray(32 * 3, '\0');
    }
    cd += sha256(requirements);
    cd += QByteArray(32, '\0');
    cd += sha256(content);
    // Fills in the length after the magic, now that the size is final: 277 bytes with six special
    // slots.
    binary::storeBE32(cd.data() + 4, uint32_t(cd.size()));
    return cd;
}

} // namespace

// Builds a root that signs both the leaf and the time-stamping certificate. Keys are stored
// without a passphrase so that openssl never prompts, and the certificates last two days, so a
// folder is not meant to be kept.
Certificates makeCertificates(const QString& folder, const QString& leafExtensions, const QString& leafName,
                              const QString& team) {
    Certificates certificates{folder, leafName, QStringLiteral("Test Root CA")};
    QDir().mkpath(folder);
    // The extensions are applied by the x509 step through -extfile, so the caller's text decides
    // what the leaf may be used for.
    writeFile(certificates.path("leaf.ext"), leafExtensions.toUtf8() + "\n");
    openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", certificates.path("ca.key"), "-out",
             certificates.path("ca.pem"), "-subj", "/CN=" + certificates.caName, "-days", "2"},
            nullptr);
    openssl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", certificates.path("leaf.key"), "-out",
             certificates.path("leaf.csr"), "-subj", "/CN=" + certificates.leafName + "/OU=" + team},
            nullptr);
    openssl({"x509", "-req", "-in", certificates.path("leaf.csr"), "-CA", certificates.path("ca.pem"),
             "-CAkey", certificates.path("ca.key"), "-CAcreateserial", "-out", certificates.path("leaf.pem"),
             "-days", "2", "-extfile", certificates.path("leaf.ext")},
            nullptr);
    // OpenSSL refuses to stamp with a certificate that lacks this critical usage.
    // FakeTimestampAuthority loads the same tsa.pem and tsa.key.
    writeFile(certificates.path("tsa.ext"), "extendedKeyUsage=critical,timeStamping\n");
    openssl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", certificates.path("tsa.key"), "-out",
             certificates.path("tsa.csr"), "-subj", "/CN=Test Time Stamping"},
            nullptr);
    openssl({"x509", "-req", "-in", certificates.path("tsa.csr"), "-CA", certificates.path("ca.pem"),
             "-CAkey", certificates.path("ca.key"), "-CAcreateserial", "-out", certificates.path("tsa.pem"),
             "-days", "2", "-extfile", certificates.path("tsa.ext")},
            nullptr);
    // The ts command reads its serial number from this file and writes the next one back, so the
    // file must exist before the first stamp.
    writeFile(certificates.path("tsa.serial"), "01\n");
    writeFile(
        certificates.path("tsa.cnf"),
        QStringLiteral("[ tsa ]\ndefault_tsa = tsa1\n[ tsa1 ]\nserial = %1\n"
                       "signer_cert = %2\nsigner_key = %3\nsigner_digest = sha256\n"
                       "default_policy = 1.2.3.4.1\ndigests = sha256\n"
                       "ess_cert_id_alg = sha256\n")
            .arg(certificates.path("tsa.serial"), certificates.path("tsa.pem"), certificates.path("tsa.key"))
            .toUtf8());
    return certificates;
}

namespace {

// The CMS signature with a timestamp token added to its signer: `openssl ts` stamps the bytes
// (the signer's signature value, or other bytes) and the token goes in as the unsigned attribute
// the Mac's signatures carry it in.
bool addTimestamp(QByteArray& cms, const Certificates& certificates, Timestamp timestamp, QString* why) {
    const unsigned char* cursor = reinterpret_cast<const unsigned char*>(cms.constData());
    std::unique_ptr<CMS_ContentInfo, void (*)(CMS_ContentInfo*)> content(
        d2i_CMS_ContentInfo(nullptr, &cursor, long(cms.size())), CMS_ContentInfo_free);
    if (!content)
        return false;
    // The signer belongs to the decoded content and must not be freed here. signDiskImage signs
    // with one certificate, so index 0 is the signer it made.
    CMS_SignerInfo* signer = sk_CMS_SignerInfo_value(CMS_get0_SignerInfos(content.get()), 0);
    const ASN1_OCTET_STRING* value = CMS_SignerInfo_get0_signature(signer);
    const QByteArray stamped = timestamp == Timestamp::OfThisSignature
                                   ? QByteArray(reinterpret_cast<const char*>(value->data), value->length)
                                   : QByteArray("some other bytes");
    writeFile(certificates.path("stamped.bin"), stamped);
    // The query's -cert asks for the signer's certificate inside the token, and -token_out writes
    // the bare token without the response around it, which is the form the attribute holds.
    if (!openssl({"ts", "-query", "-data", certificates.path("stamped.bin"), "-sha256", "-cert", "-out",
                  certificates.path("request.tsq")},
                 why) ||
        !openssl({"ts", "-reply", "-queryfile", certificates.path("request.tsq"), "-config",
                  certificates.path("tsa.cnf"), "-token_out", "-out", certificates.path("token.der")},
                 why))
        return false;
    const QByteArray token = readFile(certificates.path("token.der"));
    std::unique_ptr<ASN1_OBJECT, void (*)(ASN1_OBJECT*)> oid(OBJ_txt2obj("1.2.840.113549.1.9.16.2.14", 1),
                                                             ASN1_OBJECT_free);
    // Unsigned attributes lie outside what the signature covers, so adding one leaves it valid.
    // The token is already an encoded sequence and goes in as it is.
    if (CMS_unsigned_add1_attr_by_OBJ(signer, oid.get(), V_ASN1_SEQUENCE, token.constData(),
                                      int(token.size())) != 1)
        return false;
    unsigned char* der = nullptr;
    const int length = i2d_CMS_ContentInfo(content.get(), &der);
    if (length <= 0)
        return false;
    cms = QByteArray(reinterpret_cast<const char*>(der), length);
    OPENSSL_free(der);
    return true;
}

} // namespace

// Expects an unsigned image that ends in its trailer, since everything before the trailer is
// signed as content. The image is rewritten only in the last step, so a failure returns false and
// leaves it unchanged.
bool signDiskImage(const QString& image, const Certificates& certificates, bool ticket, QString* why,
                   Timestamp timestamp, TrailerSlot trailerSlot) {
    const QByteArray file = readFile(image);
    const QByteArray content = file.left(file.size() - ImageTrailer::kSize);
    QByteArray trailer = file.right(ImageTrailer::kSize);
    // The signature will start right where the content ends. This is set before the directory is
    // made because the trailer's hash covers it.
    binary::storeBE64(trailer.data() + kTrailerSignatureOffset, uint64_t(content.size()));
    binary::storeBE64(trailer.data() + kTrailerSignatureLength, 0);

    // An empty requirements set: the magic, its own length of 12 bytes and a count of zero.
    const QByteArray requirements = be32(0xfade0c01) + be32(12) + be32(0);
    const QByteArray cd = codeDirectory(content, requirements, trailer, trailerSlot);
    const QString cdPath = certificates.path("cd.bin");
    const QString cmsPath = certificates.path("cd.cms");
    writeFile(cdPath, cd);
    // The signature is detached, so the check needs the directory again through -content.
    // "-purpose any" keeps openssl from demanding an e-mail certificate, its default for this
    // command.
    if (!openssl({"cms", "-sign", "-binary", "-in", cdPath, "-signer", certificates.path("leaf.pem"),
                  "-inkey", certificates.path("leaf.key"), "-certfile", certificates.path("ca.pem"), "-md",
                  "sha256", "-outform", "DER", "-out", cmsPath},
                 why) ||
        !openssl({"cms", "-verify", "-binary", "-inform", "DER", "-in", cmsPath, "-content", cdPath,
                  "-CAfile", certificates.path("ca.pem"), "-purpose", "any", "-out", "/dev/null"},
                 why))
        return false;
    QByteArray cms = readFile(cmsPath);
    if (timestamp != Timestamp::None && !addTimestamp(cms, certificates, timestamp, why))
        return false;

    // The directory and the requirements carry their own magic and length. The CMS bytes do not,
    // so they get an 8-byte header whose length counts itself.
    QList<std::pair<uint32_t, QByteArray>> blobs{
        {0, cd}, {2, requirements}, {0x10000, be32(0xfade0b01) + be32(8 + cms.size()) + cms}};
    if (ticket) {
        const QByteArray fromTheService = kStapledTicket;
        blobs.append({0x10002, be32(0xfade0b01) + be32(8 + fromTheService.size()) + fromTheService});
    }
    QByteArray superBlob = be32(0xfade0cc0) + be32(0) + be32(uint32_t(blobs.size()));
    // Offsets count from the start of the superblob: 12 bytes of header, then 8 for each index
    // entry. With three blobs the directory lands at 36, and if it is 277 bytes long, the
    // requirements follow at 313 and the CMS blob at 325.
    uint32_t offset = 12 + 8 * uint32_t(blobs.size());
    QByteArray body;
    for (const auto& [slot, blob] : blobs) {
        superBlob += be32(slot) + be32(offset + uint32_t(body.size()));
        body += blob;
    }
    superBlob += body;
    binary::storeBE32(superBlob.data() + 4, uint32_t(superBlob.size()));
    // Storing the real length now does not upset the trailer's hash, which was taken with this
    // field as zeros.
    binary::storeBE64(trailer.data() + kTrailerSignatureLength, uint64_t(superBlob.size()));
    writeFile(image, content + superBlob + trailer);
    return true;
}

// Reads a signed image back and turns the index's offsets, which are relative to the superblob,
// into file positions. A slot that is absent leaves its fields at their initial values.
SignedImageLayout signedImageLayout(const QString& image) {
    const QByteArray file = readFile(image);
    const ImageTrailer trailer = ImageTrailer::decode(file.right(ImageTrailer::kSize));
    SignedImageLayout layout;
    layout.signatureOffset = qint64(trailer.codeSignatureOffset);
    const char* blob = file.constData() + layout.signatureOffset;
    const uint32_t count = binary::loadBE32(blob + 8);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t slot = binary::loadBE32(blob + 12 + 8 * i);
        const uint32_t at = binary::loadBE32(blob + 16 + 8 * i);
        if (slot == 0)
            layout.codeDirectoryOffset = layout.signatureOffset + at;
        if (slot == 0x10000) {
            // Skips the wrapper's 8-byte header to reach the DER itself: a CMS blob at 325 has its
            // first CMS byte at 333, and the stored length shrinks by the same 8.
            layout.cmsOffset = layout.signatureOffset + at + 8;
            layout.cmsLength = binary::loadBE32(blob + at + 4) - 8;
        }
    }
    return layout;
}

} // namespace vantle::test
