/*
 * Makes a detached CMS signature over a CodeDirectory and returns it as DER. sign builds an
 * unfinished structure, adds the signer, the other certificates and the signed attributes, and
 * then lets CMS_final do the signing. A timestamp can only come after that, since it covers the
 * finished signature value. OpenSSL failures end in a SigningError, and the owner types release
 * what was built so far.
 */
#include "Tools/codesign/CMSSigner.h"

#include "Platform/Localization.h"
#include "Platform/PropertyListData.h"
#include "Platform/PropertyListTree.h"
#include "Tools/codesign/OpenSSLOwner.h"
#include "Tools/codesign/SigningError.h"

#include <QCryptographicHash>
#include <memory>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/objects.h>

namespace vantle::codesign::CMSSigner {

namespace {

// Apple's signed attributes that name the CodeDirectories a signature covers, and the token's.
constexpr const char* kCDHashesPropertyListOID = "1.2.840.113635.100.9.1";
constexpr const char* kCDHashesOID = "1.2.840.113635.100.9.2";
constexpr const char* kTimestampTokenOID = "1.2.840.113549.1.9.16.2.14";
// The property list names each CodeDirectory by the first 20 bytes of its hash.
constexpr qsizetype kTruncatedCDHash = 20;

using CMS = OpenSSLOwner<CMS_ContentInfo, CMS_ContentInfo_free>;
using Memory = OpenSSLOwner<BIO, BIO_free_all>;
using Object = OpenSSLOwner<ASN1_OBJECT, ASN1_OBJECT_free>;

// Empties OpenSSL's error queue so that old entries do not surface in a later, unrelated call. It
// returns the error and leaves the throw to the caller.
SigningError failed() {
    ERR_clear_error();
    return SigningError(localized("the CMS signature could not be made"));
}

// <dict><key>cdhashes</key><array><data>…</data></array></dict>
QByteArray cdHashesPropertyList(const QByteArray& cdHash) {
    const platform::PropertyListTree root(plist_new_dict());
    plist_t hashes = plist_new_array();
    const QByteArray truncated = cdHash.left(kTruncatedCDHash);
    // The data node becomes a child of the array and the array a child of the dictionary, so both
    // are freed with the root.
    plist_array_append_item(hashes, plist_new_data(truncated.constData(), uint64_t(truncated.size())));
    plist_dict_set_item(root.get(), "cdhashes", hashes);
    return platform::PropertyListData::xml(root.get());
}

// SEQUENCE { OBJECT IDENTIFIER sha256, OCTET STRING hash }, as DER.
QByteArray cdHashEntry(const QByteArray& cdHash) {
    static const unsigned char kSHA256Identifier[] = {0x06, 0x09, 0x60, 0x86, 0x48, 0x01,
                                                      0x65, 0x03, 0x04, 0x02, 0x01};
    QByteArray body(reinterpret_cast<const char*>(kSHA256Identifier), sizeof kSHA256Identifier);
    body += char(0x04);
    // One byte is enough for a DER length below 128. With a 32-byte hash the body is 11 + 2 + 32 =
    // 45 bytes and the whole entry 47.
    body += char(cdHash.size());
    body += cdHash;
    return QByteArray(1, char(0x30)) + char(body.size()) + body;
}

// For an octet string, value is the bare content; for a sequence, it is the complete DER with its
// own tag and length. OpenSSL copies the bytes, so a temporary may be passed.
void addSigned(CMS_SignerInfo* signer, const char* oid, int type, const QByteArray& value) {
    const Object object(OBJ_txt2obj(oid, 1));
    if (!object ||
        CMS_signed_add1_attr_by_OBJ(signer, object.get(), type, value.constData(), int(value.size())) != 1)
        throw failed();
}

QByteArray der(CMS_ContentInfo* cms) {
    // Given a null pointer, OpenSSL allocates the output buffer itself; it is copied into the
    // QByteArray and must then be freed here.
    unsigned char* bytes = nullptr;
    const int length = i2d_CMS_ContentInfo(cms, &bytes);
    if (length <= 0)
        throw failed();
    QByteArray encoded(reinterpret_cast<const char*>(bytes), length);
    OPENSSL_free(bytes);
    return encoded;
}

} // namespace

QByteArray sign(const QByteArray& codeDirectory, const security::SigningIdentityStore::SigningKey& identity,
                const Timestamper& timestamper) {
    // CMS_PARTIAL puts off signing so that attributes can still be added. CMS_BINARY keeps line
    // endings in the content from being translated, which would change the digest.
    constexpr unsigned kFlags = CMS_DETACHED | CMS_BINARY | CMS_PARTIAL | CMS_NOSMIMECAP;
    const CMS cms(CMS_sign(nullptr, nullptr, nullptr, nullptr, kFlags));
    if (!cms)
        throw failed();
    // The signer belongs to cms and must not be freed separately.
    CMS_SignerInfo* signer =
        CMS_add1_signer(cms.get(), identity.certificate.get(), identity.key.get(), EVP_sha256(), kFlags);
    if (!signer)
        throw failed();
    // Including the issuers lets CMSSignature::authorities follow the chain from the signer's
    // certificate.
    for (const std::shared_ptr<X509>& certificate : identity.otherCertificates) {
        // The signer's own certificate is in already; a file may hold it twice.
        if (X509_cmp(certificate.get(), identity.certificate.get()) == 0)
            continue;
        if (CMS_add1_cert(cms.get(), certificate.get()) != 1)
            throw failed();
    }
    const QByteArray cdHash = QCryptographicHash::hash(codeDirectory, QCryptographicHash::Sha256);
    // Both attributes must be in place before CMS_final, because the signature is computed over
    // the signed attributes. The first carries the hash cut to 20 bytes, the second all 32.
    addSigned(signer, kCDHashesPropertyListOID, V_ASN1_OCTET_STRING, cdHashesPropertyList(cdHash));
    addSigned(signer, kCDHashesOID, V_ASN1_SEQUENCE, cdHashEntry(cdHash));

    // Content type, signing time and message digest are added as the signer signs.
    const Memory content(BIO_new_mem_buf(codeDirectory.constData(), int(codeDirectory.size())));
    if (!content || CMS_final(cms.get(), content.get(), nullptr, kFlags & ~CMS_PARTIAL) != 1)
        throw failed();

    // Without a timestamper the signature simply carries no token. The callback gets the raw
    // signature value, whose hash CMSSignature::timestamp later compares with the token's imprint.
    // The token goes in as an unsigned attribute, so adding it leaves the signature valid.
    if (timestamper) {
        const ASN1_OCTET_STRING* value = CMS_SignerInfo_get0_signature(signer);
        const QByteArray token =
            timestamper(QByteArray(reinterpret_cast<const char*>(value->data), value->length));
        const Object object(OBJ_txt2obj(kTimestampTokenOID, 1));
        if (!object || CMS_unsigned_add1_attr_by_OBJ(signer, object.get(), V_ASN1_SEQUENCE, token.constData(),
                                                     int(token.size())) != 1)
            throw failed();
    }
    return der(cms.get());
}

} // namespace vantle::codesign::CMSSigner
