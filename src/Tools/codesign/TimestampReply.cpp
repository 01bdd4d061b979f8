/*
 * Turns the raw bytes of a time-stamp answer into a token, or throws. The outer response is parsed
 * for its status, then the token inside it is encoded again and handed to verifiedContent(), which
 * checks the signature and the signer before it parses the signed content. That content is
 * compared with the caller's digest and nonce, and the bytes returned are the same ones that were
 * verified.
 */
#include "Tools/codesign/TimestampReply.h"

#include "Platform/Localization.h"
#include "Tools/codesign/OpenSSLOwner.h"
#include "Tools/codesign/SigningError.h"

#include <memory>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/ts.h>
#include <openssl/x509v3.h>

namespace vantle::codesign::TimestampReply {

namespace {

using Response = OpenSSLOwner<TS_RESP, TS_RESP_free>;
using CMS = OpenSSLOwner<CMS_ContentInfo, CMS_ContentInfo_free>;
using Memory = OpenSSLOwner<BIO, BIO_free_all>;
using TSTInfo = OpenSSLOwner<TS_TST_INFO, TS_TST_INFO_free>;

// The token is only borrowed; the buffer that OpenSSL allocates for the encoding is copied and
// freed here. Failure gives an empty array, which token() treats like a reply without a token.
QByteArray der(PKCS7* token) {
    unsigned char* bytes = nullptr;
    const int length = i2d_PKCS7(token, &bytes);
    if (length <= 0)
        return {};
    QByteArray encoded(reinterpret_cast<const char*>(bytes), length);
    OPENSSL_free(bytes);
    return encoded;
}

// The TSTInfo of a token whose own signature holds and whose signer may stamp time.
TSTInfo verifiedContent(const QByteArray& token) {
    const unsigned char* cursor = reinterpret_cast<const unsigned char*>(token.constData());
    const CMS cms(d2i_CMS_ContentInfo(nullptr, &cursor, long(token.size())));
    if (!cms || OBJ_obj2nid(CMS_get0_eContentType(cms.get())) != NID_id_smime_ct_TSTInfo)
        throw refused("it holds no timestamp token");
    const Memory content(BIO_new(BIO_s_mem()));
    // The authority's chain is its own to vouch for (Apple's roots are not on this system); the
    // signature must hold under the certificate the token carries.
    if (CMS_verify(cms.get(), nullptr, nullptr, nullptr, content.get(),
                   CMS_BINARY | CMS_NO_SIGNER_CERT_VERIFY) != 1)
        throw refused("the token's signature does not hold");
    // CMS_verify has to run first, since it matches the signers to their certificates. The stack
    // is new but the certificates in it still belong to cms, so the stack alone is freed.
    STACK_OF(X509)* signers = CMS_get0_signers(cms.get());
    // Exactly one signer is accepted. The flag is tested first because OpenSSL reports all usage
    // bits as set for a certificate without the extended key usage extension, which would pass the
    // time-stamping test.
    const bool timeStamping = signers && sk_X509_num(signers) == 1 &&
                              (X509_get_extension_flags(sk_X509_value(signers, 0)) & EXFLAG_XKUSAGE) &&
                              (X509_get_extended_key_usage(sk_X509_value(signers, 0)) & XKU_TIMESTAMP);
    sk_X509_free(signers);
    if (!timeStamping)
        throw refused("the token's signer is no time-stamping authority");
    // The pointer leads into the buffer of content, which keeps ownership. Parsing makes its own
    // copy, so info can outlive it.
    char* bytes = nullptr;
    const long length = BIO_get_mem_data(content.get(), &bytes);
    const unsigned char* infoCursor = reinterpret_cast<const unsigned char*>(bytes);
    TSTInfo info(d2i_TS_TST_INFO(nullptr, &infoCursor, length));
    if (!info)
        throw refused("its token holds no time");
    return info;
}

} // namespace

QByteArray token(const QByteArray& reply, const QByteArray& digest, const ASN1_INTEGER* nonce) {
    const unsigned char* cursor = reinterpret_cast<const unsigned char*>(reply.constData());
    const Response response(d2i_TS_RESP(nullptr, &cursor, long(reply.size())));
    if (!response)
        throw refused("it is no timestamp reply");
    // Status 0 (granted) and 1 (granted with changes) go on; a rejection, status 2, is reported
    // with its number.
    const long status = ASN1_INTEGER_get(TS_STATUS_INFO_get0_status(TS_RESP_get_status_info(response.get())));
    if (status != TS_STATUS_GRANTED && status != TS_STATUS_GRANTED_WITH_MODS)
        throw SigningError(
            localized("the timestamp service refused to stamp the signature (status %1)").arg(status));
    // The response still owns this object, so it is not freed here. It is null when the reply
    // carries a status alone.
    PKCS7* tokenObject = TS_RESP_get_token(response.get());
    const QByteArray token = tokenObject ? der(tokenObject) : QByteArray();
    if (token.isEmpty())
        throw refused("it holds no timestamp token");

    // Everything checked below comes from the signed content, not from the reply around it.
    const TSTInfo info = verifiedContent(token);
    TS_MSG_IMPRINT* imprint = TS_TST_INFO_get_msg_imprint(info.get());
    const ASN1_OCTET_STRING* stamped = TS_MSG_IMPRINT_get_msg(imprint);
    // Algorithm and bytes must both match: the right 32 bytes labelled as another hash are
    // refused, and so is an imprint of another length.
    if (OBJ_obj2nid(TS_MSG_IMPRINT_get_algo(imprint)->algorithm) != NID_sha256 ||
        QByteArray(reinterpret_cast<const char*>(stamped->data), stamped->length) != digest)
        throw refused("it stamps something other than this signature");
    // A token may leave the nonce out, so null is tested before the comparison reads it.
    const ASN1_INTEGER* replyedNonce = TS_TST_INFO_get_nonce(info.get());
    if (!replyedNonce || ASN1_INTEGER_cmp(replyedNonce, nonce) != 0)
        throw refused("its nonce is not the one sent");
    // The error queue belongs to the thread and can hold entries even after a successful run;
    // later code that reads it would take them for its own.
    ERR_clear_error();
    return token;
}

// Builds the error for the caller to throw. The reason is localized on its own and then put into
// the outer line, so callers pass it untranslated.
SigningError refused(const char* why) {
    ERR_clear_error();
    return SigningError(localized("the timestamp service's answer was refused: %1").arg(localized(why)));
}

} // namespace vantle::codesign::TimestampReply
