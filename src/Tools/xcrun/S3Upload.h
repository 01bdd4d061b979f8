#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <utility>

namespace vantle::xcrun {

// Where the notary service said to put the file, with the temporary credentials it handed out.
struct S3Destination {
    QUrl endpoint; // VANTLE_UPLOAD_URL or its default; the object goes path-style below it
    QString bucket;
    QString object;
    QString accessKeyID;
    QString secretAccessKey;
    QString sessionToken;
};

// The headers of an S3 PUT signed with AWS Signature Version 4 ("AWS4-HMAC-SHA256", region
// us-west-2, service s3): host, x-amz-content-sha256 (the file's own SHA-256, so the store checks
// what arrives), x-amz-date, x-amz-security-token, and the Authorization header over them.
QList<std::pair<QByteArray, QByteArray>> signedUploadHeaders(const S3Destination& destination,
                                                             const QByteArray& payloadSHA256Hex,
                                                             const QDateTime& now);
// The address of the object: endpoint / bucket / object, each segment percent-encoded.
QUrl uploadAddress(const S3Destination& destination);

// Uploads the file, read as it is sent. Throws NotaryError when the store refuses or cannot be
// reached.
void upload(const QString& path, const QByteArray& payloadSHA256Hex, const S3Destination& destination,
            const std::function<void(qint64, qint64)>& onProgress);

} // namespace vantle::xcrun
