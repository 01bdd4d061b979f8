#include "Tools/codesign/TimestampClient.h"

#include "Platform/Localization.h"
#include "Tools/codesign/SigningError.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <memory>
#include <openssl/bn.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/rand.h>
#include <openssl/ts.h>
#include <openssl/x509v3.h>

namespace vantle::codesign::TimestampClient {

namespace {

// A time-stamp reply is a few kilobytes; more is refused, not read on.
constexpr qint64 kLargestReply = 1 << 20;
// How long the authority may take to answer, in milliseconds.
constexpr int kTransferTimeout = 60'000;
constexpr int kNonceBytes = 8;

template <typename T, void (*Free)(T*)> struct Deleter {
    void operator()(T* pointer) const { Free(pointer); }
};
using Request = std::unique_ptr<TS_REQ, Deleter<TS_REQ, TS_REQ_free>>;
using Response = std::unique_ptr<TS_RESP, Deleter<TS_RESP, TS_RESP_free>>;
using Imprint = std::unique_ptr<TS_MSG_IMPRINT, Deleter<TS_MSG_IMPRINT, TS_MSG_IMPRINT_free>>;
using Algorithm = std::unique_ptr<X509_ALGOR, Deleter<X509_ALGOR, X509_ALGOR_free>>;
using Integer = std::unique_ptr<ASN1_INTEGER, Deleter<ASN1_INTEGER, ASN1_INTEGER_free>>;
using Number = std::unique_ptr<BIGNUM, Deleter<BIGNUM, BN_free>>;
using CMS = std::unique_ptr<CMS_ContentInfo, Deleter<CMS_ContentInfo, CMS_ContentInfo_free>>;
using Memory = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using TSTInfo = std::unique_ptr<TS_TST_INFO, Deleter<TS_TST_INFO, TS_TST_INFO_free>>;

SigningError refused(const char* why) {
    ERR_clear_error();
    return SigningError(localized("the timestamp service's answer was refused: %1").arg(localized(why)));
}

template <typename T, int (*Encode)(const T*, unsigned char**)> QByteArray der(const T* value) {
    unsigned char* bytes = nullptr;
    const int length = Encode(value, &bytes);
    if (length <= 0)
        return {};
    QByteArray encoded(reinterpret_cast<const char*>(bytes), length);
    OPENSSL_free(bytes);
    return encoded;
}

Request makeRequest(const QByteArray& digest, const ASN1_INTEGER* nonce) {
    Request request(TS_REQ_new());
    Imprint imprint(TS_MSG_IMPRINT_new());
    Algorithm algorithm(X509_ALGOR_new());
    if (!request || !imprint || !algorithm ||
        !X509_ALGOR_set0(algorithm.get(), OBJ_nid2obj(NID_sha256), V_ASN1_NULL, nullptr) ||
        !TS_MSG_IMPRINT_set_algo(imprint.get(), algorithm.get()) ||
        !TS_MSG_IMPRINT_set_msg(imprint.get(),
                                reinterpret_cast<unsigned char*>(const_cast<char*>(digest.data())),
                                int(digest.size())) ||
        !TS_REQ_set_version(request.get(), 1) || !TS_REQ_set_msg_imprint(request.get(), imprint.get()) ||
        !TS_REQ_set_nonce(request.get(), nonce) || !TS_REQ_set_cert_req(request.get(), 1))
        throw SigningError(localized("the timestamp request could not be made"));
    return request;
}

Integer randomNonce() {
    unsigned char bytes[kNonceBytes];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        throw SigningError(localized("no random nonce for the timestamp request"));
    bytes[0] &= 0x7f; // a positive number of the same length
    const Number number(BN_bin2bn(bytes, sizeof bytes, nullptr));
    Integer nonce(number ? BN_to_ASN1_INTEGER(number.get(), nullptr) : nullptr);
    if (!nonce)
        throw SigningError(localized("no random nonce for the timestamp request"));
    return nonce;
}

// POSTs the request and returns the body of a 200 answer; one clear line otherwise.
QByteArray post(const QByteArray& body, const QUrl& authority) {
    QNetworkAccessManager network;
    QNetworkRequest request(authority);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/timestamp-query"));
    request.setRawHeader("Accept", "application/timestamp-reply");
    request.setTransferTimeout(kTransferTimeout);
    // A redirect would lead the request to an address the rule never saw.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = network.post(request, body);
    QByteArray answer;
    bool tooLarge = false;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        answer += reply->readAll();
        if (answer.size() > kLargestReply) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    answer += reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    reply->deleteLater();
    if (tooLarge)
        throw refused("it is larger than any timestamp");
    if (error != QNetworkReply::NoError && status == 0)
        throw SigningError(localized("the timestamp service is not available (%1): %2")
                               .arg(authority.toDisplayString(), errorText));
    if (status != 200)
        throw SigningError(localized("the timestamp service at %1 answered with HTTP status %2")
                               .arg(authority.toDisplayString())
                               .arg(status));
    return answer;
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
    STACK_OF(X509)* signers = CMS_get0_signers(cms.get());
    const bool timeStamping = signers && sk_X509_num(signers) == 1 &&
                              (X509_get_extension_flags(sk_X509_value(signers, 0)) & EXFLAG_XKUSAGE) &&
                              (X509_get_extended_key_usage(sk_X509_value(signers, 0)) & XKU_TIMESTAMP);
    sk_X509_free(signers);
    if (!timeStamping)
        throw refused("the token's signer is no time-stamping authority");
    char* bytes = nullptr;
    const long length = BIO_get_mem_data(content.get(), &bytes);
    const unsigned char* infoCursor = reinterpret_cast<const unsigned char*>(bytes);
    TSTInfo info(d2i_TS_TST_INFO(nullptr, &infoCursor, length));
    if (!info)
        throw refused("its token holds no time");
    return info;
}

} // namespace

QUrl defaultAddress() {
    return QUrl(QStringLiteral("http://timestamp.apple.com/ts01"));
}

QByteArray stamp(const QByteArray& signatureValue, const QUrl& authority) {
    const QByteArray digest = QCryptographicHash::hash(signatureValue, QCryptographicHash::Sha256);
    const Integer nonce = randomNonce();
    const Request request = makeRequest(digest, nonce.get());
    const QByteArray answer = post(der<TS_REQ, i2d_TS_REQ>(request.get()), authority);

    const unsigned char* cursor = reinterpret_cast<const unsigned char*>(answer.constData());
    const Response response(d2i_TS_RESP(nullptr, &cursor, long(answer.size())));
    if (!response)
        throw refused("it is no timestamp reply");
    const long status = ASN1_INTEGER_get(TS_STATUS_INFO_get0_status(TS_RESP_get_status_info(response.get())));
    if (status != TS_STATUS_GRANTED && status != TS_STATUS_GRANTED_WITH_MODS)
        throw SigningError(
            localized("the timestamp service refused to stamp the signature (status %1)").arg(status));
    PKCS7* tokenObject = TS_RESP_get_token(response.get());
    const QByteArray token = tokenObject ? der<PKCS7, i2d_PKCS7>(tokenObject) : QByteArray();
    if (token.isEmpty())
        throw refused("it holds no timestamp token");

    // Everything checked below comes from the signed content, not from the reply around it.
    const TSTInfo info = verifiedContent(token);
    TS_MSG_IMPRINT* imprint = TS_TST_INFO_get_msg_imprint(info.get());
    const ASN1_OCTET_STRING* stamped = TS_MSG_IMPRINT_get_msg(imprint);
    if (OBJ_obj2nid(TS_MSG_IMPRINT_get_algo(imprint)->algorithm) != NID_sha256 ||
        QByteArray(reinterpret_cast<const char*>(stamped->data), stamped->length) != digest)
        throw refused("it stamps something other than this signature");
    const ASN1_INTEGER* answeredNonce = TS_TST_INFO_get_nonce(info.get());
    if (!answeredNonce || ASN1_INTEGER_cmp(answeredNonce, nonce.get()) != 0)
        throw refused("its nonce is not the one sent");
    ERR_clear_error();
    return token;
}

} // namespace vantle::codesign::TimestampClient
