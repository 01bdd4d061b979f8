/*
 * Sends a file to an S3 bucket in one PUT signed with AWS Signature Version 4. upload() opens the
 * file, takes the address and the signed headers from the same S3Destination and hands the open
 * file to send() as the request body. encodedPath() serves both the address and the canonical
 * request, because the store recomputes the signature from what arrives and a single differing
 * byte makes it refuse the request. The payload hash comes from the caller and is signed as given;
 * it is not computed here.
 */
#include "Tools/xcrun/S3Upload.h"

#include "Platform/Localization.h"
#include "Tools/xcrun/HTTPClient.h"
#include "Tools/xcrun/NotaryError.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QStringList>

namespace vantle::xcrun {

namespace {

// The notary service's upload bucket lives in this region.
constexpr char kRegion[] = "us-west-2";
constexpr char kService[] = "s3";

// Takes the key first, as the signing steps read; Qt's hash() wants the message first, hence the
// swap.
QByteArray hmac(const QByteArray& key, const QByteArray& message) {
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}

QByteArray sha256Hex(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// RFC 3986 unreserved characters stay; everything else, "/" of the object's own path excepted,
// is percent-encoded, as Signature Version 4 requires of S3 paths.
QByteArray encodedPath(const S3Destination& destination) {
    // An endpoint without a path becomes "/" below, so bucket "b" and object "a/c d" give
    // "/b/a/c%20d".
    QByteArray path = destination.endpoint.path(QUrl::FullyEncoded).toUtf8();
    if (!path.endsWith('/'))
        path += '/';
    path += destination.bucket.toUtf8().toPercentEncoding();
    // Splitting before encoding keeps the object's own slashes as separators instead of "%2F".
    // Empty segments survive, so "a//b" stays "a//b", a different key from "a/b".
    for (const QString& segment : destination.object.split(QLatin1Char('/')))
        path += '/' + segment.toUtf8().toPercentEncoding();
    return path;
}

// The Host header as it is sent: the port only when it is not the scheme's own.
QByteArray hostHeader(const QUrl& endpoint) {
    QByteArray host = endpoint.host(QUrl::FullyEncoded).toUtf8();
    // QUrl returns an IPv6 host without its brackets, and the header needs them to tell the
    // address from the port.
    if (host.contains(':'))
        host = '[' + host + ']';
    const int defaultPort = endpoint.scheme() == QLatin1String("https") ? 443 : 80;
    // port() is -1 when the address names none. For https, 443 leaves the bare host and 8443 gives
    // "host:8443".
    if (endpoint.port() != -1 && endpoint.port() != defaultPort)
        host += ':' + QByteArray::number(endpoint.port());
    return host;
}

} // namespace

QUrl uploadAddress(const S3Destination& destination) {
    QUrl address = destination.endpoint;
    // The path is already encoded. setPath() takes decoded text by default and would turn "%20"
    // into "%2520".
    address.setPath(QString::fromLatin1(encodedPath(destination)), QUrl::StrictMode);
    // A null query removes one the endpoint may carry; the canonical request signs an empty query
    // line.
    address.setQuery(QString());
    return address;
}

QList<std::pair<QByteArray, QByteArray>> signedUploadHeaders(const S3Destination& destination,
                                                             const QByteArray& payloadSHA256Hex,
                                                             const QDateTime& now) {
    // Date and timestamp come from one UTC value, so the day in the scope agrees with x-amz-date
    // even around midnight.
    const QDateTime utc = now.toUTC();
    const QByteArray date = utc.toString(QStringLiteral("yyyyMMdd")).toLatin1();
    const QByteArray timestamp = utc.toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
    // Sorted by name, lower-case, as the canonical request lists them.
    const QList<std::pair<QByteArray, QByteArray>> signedHeaders{
        {"host", hostHeader(destination.endpoint)},
        {"x-amz-content-sha256", payloadSHA256Hex},
        {"x-amz-date", timestamp},
        {"x-amz-security-token", destination.sessionToken.toUtf8()},
    };
    QByteArray canonicalHeaders;
    QByteArrayList names;
    for (const auto& [name, value] : signedHeaders) {
        canonicalHeaders += name + ':' + value.trimmed() + '\n';
        names.append(name);
    }
    const QByteArray signedNames = names.join(';');
    // The lines are method, path, empty query, headers, an empty line, signed names and payload
    // hash. canonicalHeaders already ends in a line feed, so the extra one here makes the empty
    // line.
    const QByteArray canonicalRequest = "PUT\n" + encodedPath(destination) + "\n\n" + canonicalHeaders +
                                        '\n' + signedNames + '\n' + payloadSHA256Hex;
    const QByteArray scope = date + '/' + kRegion + '/' + kService + "/aws4_request";
    const QByteArray stringToSign =
        "AWS4-HMAC-SHA256\n" + timestamp + '\n' + scope + '\n' + sha256Hex(canonicalRequest);
    // Each HMAC result is the key for the next, in the same order as the parts of the scope. The
    // intermediate keys stay raw bytes; only the final signature is turned into hex.
    QByteArray key = hmac("AWS4" + destination.secretAccessKey.toUtf8(), date);
    key = hmac(key, kRegion);
    key = hmac(key, kService);
    key = hmac(key, "aws4_request");
    const QByteArray signature = hmac(key, stringToSign).toHex();

    QList<std::pair<QByteArray, QByteArray>> headers = signedHeaders;
    headers.append({"Authorization", "AWS4-HMAC-SHA256 Credential=" + destination.accessKeyID.toUtf8() + '/' +
                                         scope + ", SignedHeaders=" + signedNames +
                                         ", Signature=" + signature});
    return headers;
}

void upload(const QString& path, const QByteArray& payloadSHA256Hex, const S3Destination& destination,
            const std::function<void(qint64, qint64)>& onProgress) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw NotaryError(localized("%1 could not be read: %2").arg(path, file.errorString()));
    HTTPRequest request;
    request.method = "PUT";
    request.url = uploadAddress(destination);
    // Signed right before sending, since S3 refuses a request whose x-amz-date is too far from its
    // own clock.
    request.headers = signedUploadHeaders(destination, payloadSHA256Hex, QDateTime::currentDateTimeUtc());
    // Qt names the host itself; the signed value is the same, so it is not sent twice.
    request.headers.removeIf([](const auto& header) { return header.first == "host"; });
    // Not among the signed names, so it can be added after signing without breaking the signature.
    request.headers.append(
        std::pair<QByteArray, QByteArray>("Content-Length", QByteArray::number(file.size())));
    // Only a pointer is handed over: the file must stay open and in scope until send() returns.
    request.bodyDevice = &file;
    request.largestReply = 64 << 10;
    request.onProgress = onProgress;
    const HTTPReply reply = send(request);
    // Any 2xx status is success. Otherwise up to 300 bytes of the answer go into the message, with
    // line breaks collapsed to keep it on one line.
    if (reply.status < 200 || reply.status > 299)
        throw NotaryError(localized("the upload was refused (HTTP %1): %2")
                              .arg(reply.status)
                              .arg(QString::fromUtf8(reply.body.left(300)).simplified()));
}

} // namespace vantle::xcrun
