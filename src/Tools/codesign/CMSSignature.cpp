#include "Tools/codesign/CMSSignature.h"

#include "Platform/Localization.h"
#include "Tools/codesign/OpenSSLOwner.h"
#include "Tools/codesign/SignatureError.h"

#include <memory>
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/ts.h>
#include <openssl/x509.h>

namespace vantle::codesign {

namespace {

// The signer's unsigned attribute that holds an RFC 3161 timestamp token.
constexpr char kTimestampTokenOID[] = "1.2.840.113549.1.9.16.2.14";
// A chain longer than this is not followed further (and a loop of issuers ends).
constexpr int kLongestChain = 16;

using CMSPointer = OpenSSLOwner<CMS_ContentInfo, CMS_ContentInfo_free>;
using BIOPointer = OpenSSLOwner<BIO, BIO_free_all>;
using TSTInfoPointer = OpenSSLOwner<TS_TST_INFO, TS_TST_INFO_free>;
struct CertificatesFree {
    void operator()(STACK_OF(X509) * certificates) const { sk_X509_pop_free(certificates, X509_free); }
};
using CertificatesPointer = std::unique_ptr<STACK_OF(X509), CertificatesFree>;

CMSPointer decode(const unsigned char* bytes, long length) {
    return CMSPointer(d2i_CMS_ContentInfo(nullptr, &bytes, length));
}

QString commonName(X509* certificate) {
    X509_NAME* subject = X509_get_subject_name(certificate);
    const int index = X509_NAME_get_index_by_NID(subject, NID_commonName, -1);
    if (index < 0)
        return {};
    ASN1_STRING* value = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, index));
    unsigned char* utf8 = nullptr;
    const int length = ASN1_STRING_to_UTF8(&utf8, value);
    if (length < 0)
        return {};
    const QString name = QString::fromUtf8(reinterpret_cast<const char*>(utf8), length);
    OPENSSL_free(utf8);
    return name;
}

CMS_SignerInfo* firstSigner(CMS_ContentInfo* cms) {
    STACK_OF(CMS_SignerInfo)* signers = CMS_get0_SignerInfos(cms);
    return signers && sk_CMS_SignerInfo_num(signers) > 0 ? sk_CMS_SignerInfo_value(signers, 0) : nullptr;
}

} // namespace

struct CMSSignature::Data {
    CMSPointer cms;
};

CMSSignature::CMSSignature(const QByteArray& der) : m_data(new Data), m_size(int(der.size())) {
    m_data->cms = decode(reinterpret_cast<const unsigned char*>(der.constData()), long(der.size()));
    if (!m_data->cms || OBJ_obj2nid(CMS_get0_type(m_data->cms.get())) != NID_pkcs7_signed ||
        !firstSigner(m_data->cms.get())) {
        delete m_data;
        throw SignatureError(localized("invalid signature (code or signature have been modified)"));
    }
}

CMSSignature::~CMSSignature() {
    delete m_data;
}

bool CMSSignature::verifies(const QByteArray& content) const {
    // CMS_verify copies a memory BIO's bytes into a second one that it never frees when the
    // signature names a digest it does not know (OpenSSL 3.0), so every check of such a signature
    // would leak; behind a buffering BIO the content is read as it is, and all of it is ours.
    const BIOPointer input(
        BIO_push(BIO_new(BIO_f_buffer()), BIO_new_mem_buf(content.constData(), int(content.size()))));
    // The signer's certificate must be in the signature and the signature must hold; the chain
    // above it is Apple's to vouch for, and Apple's roots are not here.
    const int verified = CMS_verify(m_data->cms.get(), nullptr, nullptr, input.get(), nullptr,
                                    CMS_BINARY | CMS_NO_SIGNER_CERT_VERIFY);
    ERR_clear_error();
    return verified == 1;
}

QStringList CMSSignature::authorities() const {
    QStringList names;
    const CertificatesPointer certificates(CMS_get1_certs(m_data->cms.get()));
    if (!certificates)
        return names;
    CMS_SignerInfo* signer = firstSigner(m_data->cms.get());
    X509* current = nullptr;
    for (int i = 0; i < sk_X509_num(certificates.get()); ++i) {
        if (CMS_SignerInfo_cert_cmp(signer, sk_X509_value(certificates.get(), i)) == 0)
            current = sk_X509_value(certificates.get(), i);
    }
    for (int step = 0; current && step < kLongestChain; ++step) {
        names.append(commonName(current));
        X509* issuer = nullptr;
        for (int i = 0; i < sk_X509_num(certificates.get()); ++i) {
            X509* candidate = sk_X509_value(certificates.get(), i);
            if (candidate != current && X509_check_issued(candidate, current) == X509_V_OK)
                issuer = candidate;
        }
        current = issuer;
    }
    return names;
}

std::optional<QDateTime> CMSSignature::timestamp() const {
    CMS_SignerInfo* signer = firstSigner(m_data->cms.get());
    const OpenSSLOwner<ASN1_OBJECT, ASN1_OBJECT_free> oid(OBJ_txt2obj(kTimestampTokenOID, 1));
    const int index = CMS_unsigned_get_attr_by_OBJ(signer, oid.get(), -1);
    if (index < 0)
        return std::nullopt;
    X509_ATTRIBUTE* attribute = CMS_unsigned_get_attr(signer, index);
    ASN1_TYPE* value = X509_ATTRIBUTE_get0_type(attribute, 0);
    if (!value || value->type != V_ASN1_SEQUENCE)
        return std::nullopt;
    const CMSPointer token = decode(value->value.sequence->data, value->value.sequence->length);
    if (!token)
        return std::nullopt;

    // The token's own signature must hold over the TSTInfo it carries.
    const BIOPointer content(BIO_new(BIO_s_mem()));
    const int verified = CMS_verify(token.get(), nullptr, nullptr, nullptr, content.get(),
                                    CMS_BINARY | CMS_NO_SIGNER_CERT_VERIFY);
    ERR_clear_error();
    if (verified != 1)
        return std::nullopt;
    char* tstBytes = nullptr;
    const long tstLength = BIO_get_mem_data(content.get(), &tstBytes);
    const unsigned char* tstCursor = reinterpret_cast<const unsigned char*>(tstBytes);
    const TSTInfoPointer info(d2i_TS_TST_INFO(nullptr, &tstCursor, tstLength));
    if (!info)
        return std::nullopt;

    // It must stamp this signature: its imprint is the hash of the signer's signature value.
    TS_MSG_IMPRINT* imprint = TS_TST_INFO_get_msg_imprint(info.get());
    const X509_ALGOR* algorithm = TS_MSG_IMPRINT_get_algo(imprint);
    const ASN1_OCTET_STRING* expected = TS_MSG_IMPRINT_get_msg(imprint);
    const EVP_MD* digest = EVP_get_digestbyobj(algorithm->algorithm);
    const ASN1_OCTET_STRING* signature = CMS_SignerInfo_get0_signature(signer);
    unsigned char computed[EVP_MAX_MD_SIZE];
    unsigned int computedLength = 0;
    if (!digest ||
        !EVP_Digest(signature->data, size_t(signature->length), computed, &computedLength, digest, nullptr) ||
        int(computedLength) != expected->length ||
        CRYPTO_memcmp(computed, expected->data, computedLength) != 0)
        return std::nullopt;

    struct tm time {};
    if (!ASN1_TIME_to_tm(TS_TST_INFO_get_time(info.get()), &time))
        return std::nullopt;
    return QDateTime(QDate(time.tm_year + 1900, time.tm_mon + 1, time.tm_mday),
                     QTime(time.tm_hour, time.tm_min, time.tm_sec), Qt::UTC);
}

} // namespace vantle::codesign
