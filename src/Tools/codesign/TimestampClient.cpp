/*
 * Gets a time-stamp token for a signature value from an authority over HTTP. A call to stamp()
 * hashes the value, draws a random nonce, builds a DER request around both and posts it, blocking
 * in a local event loop until the answer or the timeout. The same digest and nonce then go to
 * TimestampReply, which compares them with what the answer holds, so both must live until the
 * exchange is over. The network classes and the loop need an existing QCoreApplication. Nothing is
 * kept between calls.
 */
#include "Tools/codesign/TimestampClient.h"

#include "Platform/Localization.h"
#include "Tools/codesign/OpenSSLOwner.h"
#include "Tools/codesign/SigningError.h"
#include "Tools/codesign/TimestampReply.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <memory>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/rand.h>
#include <openssl/ts.h>

namespace vantle::codesign::TimestampClient {

namespace {

// A time-stamp reply is a few kilobytes; more is refused, not read on.
constexpr qint64 kLargestReply = 1 << 20;
// How long the authority may take to answer, in milliseconds.
constexpr int kTransferTimeout = 60'000;
constexpr int kNonceBytes = 8;

using Request = OpenSSLOwner<TS_REQ, TS_REQ_free>;
using Imprint = OpenSSLOwner<TS_MSG_IMPRINT, TS_MSG_IMPRINT_free>;
using Algorithm = OpenSSLOwner<X509_ALGOR, X509_ALGOR_free>;
using Integer = OpenSSLOwner<ASN1_INTEGER, ASN1_INTEGER_free>;
using Number = OpenSSLOwner<BIGNUM, BN_free>;

// Given a null start pointer, OpenSSL allocates the buffer itself and sets the pointer, so the
// bytes are copied into the result and then released with OPENSSL_free. A failed encoding gives an
// empty array, not an exception.
template <typename T, int (*Encode)(const T*, unsigned char**)> QByteArray der(const T* value) {
    unsigned char* bytes = nullptr;
    const int length = Encode(value, &bytes);
    if (length <= 0)
        return {};
    QByteArray encoded(reinterpret_cast<const char*>(bytes), length);
    OPENSSL_free(bytes);
    return encoded;
}

// The OpenSSL setters store copies, so the owners here still free their own objects and the nonce
// stays with the caller. A null object or a failed step ends the condition before a later step
// uses it. The last setter asks for the signer's certificate inside the token, which
// TimestampReply needs because it supplies none of its own.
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

// Clearing the top bit leaves 63 random bits. DER puts a zero byte before a positive integer whose
// top bit is set, so a first byte of 0xff would need nine content bytes, while 0x7f needs eight.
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
    // The limit is tested after each chunk is added: 1048576 bytes still pass, one more aborts.
    // The abort makes the reply emit finished, which ends the loop.
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        answer += reply->readAll();
        if (answer.size() > kLargestReply) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished has emitted its signal, and a loop started after that
    // would never be told to quit.
    if (!reply->isFinished())
        loop.exec();
    answer += reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    reply->deleteLater();
    // This check comes first because an aborted reply can already carry status 200, and its
    // cut-off body would then be returned as the answer.
    if (tooLarge)
        throw TimestampReply::refused("it is larger than any timestamp");
    // Status 0 means that no HTTP answer arrived, as after a failed host lookup. A 404 sets an
    // error too but has a status, so the next check reports it, as it does a redirect, which is
    // not followed.
    if (error != QNetworkReply::NoError && status == 0)
        throw SigningError(localized("the timestamp service is not available (%1): %2")
                               .arg(authority.toDisplayString(), errorText));
    if (status != 200)
        throw SigningError(localized("the timestamp service at %1 answered with HTTP status %2")
                               .arg(authority.toDisplayString())
                               .arg(status));
    return answer;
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
    return TimestampReply::token(answer, digest, nonce.get());
}

} // namespace vantle::codesign::TimestampClient
