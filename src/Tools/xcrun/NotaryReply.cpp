/*
 * Turns raw replies of the notary service into checked values. document() comes first: it sorts
 * out the HTTP status and parses the body, and the object it returns is what the other readers
 * take. Those look fields up leniently, a missing or mistyped one becoming an empty string, and
 * then test the fields they depend on, so a malformed answer ends in a NotaryError rather than a
 * half-filled result.
 */
#include "Tools/xcrun/NotaryReply.h"

#include "Platform/Localization.h"
#include "Tools/ServiceAddress.h"
#include "Tools/xcrun/NotaryError.h"
#include "Tools/xcrun/UUIDForm.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace vantle::xcrun::NotaryReply {

namespace {

constexpr int kShownErrorText = 300;

// Empty for a missing key and for a value that is not a string, so callers need only one test,
// isEmpty().
QString text(const QJsonObject& object, const char* key) {
    return object.value(QLatin1String(key)).toString();
}

QJsonObject data(const QJsonObject& document) {
    return document.value(QLatin1String("data")).toObject();
}

// The first error of a JSON:API error body ("errors": [{"detail": …}]), else the start of the text.
QString errorDetail(const QByteArray& body) {
    // Each lookup tolerates a body that is not JSON or has no errors: the chain yields empty
    // values and the raw text is used instead.
    const QJsonObject object = QJsonDocument::fromJson(body).object();
    const QJsonObject first = object.value(QLatin1String("errors")).toArray().first().toObject();
    const QString detail = text(first, "detail").isEmpty() ? text(first, "title") : text(first, "detail");
    // Cut first, then simplified: line breaks become blanks, so the detail fits the one-line error
    // message.
    return (detail.isEmpty() ? QString::fromUtf8(body) : detail).left(kShownErrorText).simplified();
}

NotaryService::Submission submissionOf(const QJsonObject& data) {
    const QJsonObject attributes = data.value(QLatin1String("attributes")).toObject();
    NotaryService::Submission result{text(data, "id"), text(attributes, "name"), text(attributes, "status"),
                                     text(attributes, "createdDate")};
    // Only the id and status are required; the name and creation date may come back empty.
    if (!isUUID(result.id) || result.status.isEmpty())
        throw NotaryError(localized("the notary service answered with a submission this tool cannot read"));
    return result;
}

} // namespace

QJsonObject document(int status, const QByteArray& body) {
    if (status == 401)
        throw NotaryError(localized("the notary service refused the API key's token (HTTP 401): %1. Check "
                                    "the key, its key id and issuer, and this computer's clock.")
                              .arg(errorDetail(body)));
    if (status == 404)
        throw NotaryError(localized("the notary service knows no such submission (HTTP 404)"));
    // Redirects end up here too, since the HTTP client does not follow them: a 302 is reported as
    // a failure.
    if (status < 200 || status > 299)
        throw NotaryError(
            localized("the notary service answered HTTP %1: %2").arg(status).arg(errorDetail(body)));
    QJsonParseError error{};
    const QJsonDocument parsed = QJsonDocument::fromJson(body, &error);
    // A valid JSON array is refused as well, because the readers below look fields up by name.
    if (error.error != QJsonParseError::NoError || !parsed.isObject())
        throw NotaryError(localized("the notary service answered with something other than JSON"));
    return parsed.object();
}

NotaryService::Upload upload(const QJsonObject& document) {
    const QJsonObject created = data(document);
    const QJsonObject attributes = created.value(QLatin1String("attributes")).toObject();
    NotaryService::Upload upload{text(created, "id"),
                                 text(attributes, "bucket"),
                                 text(attributes, "object"),
                                 text(attributes, "awsAccessKeyId"),
                                 text(attributes, "awsSecretAccessKey"),
                                 text(attributes, "awsSessionToken")};
    // All six values are needed to go on, so a gap is caught here, before any upload starts.
    if (!isUUID(upload.id) || upload.bucket.isEmpty() || upload.object.isEmpty() ||
        upload.accessKeyID.isEmpty() || upload.secretAccessKey.isEmpty() || upload.sessionToken.isEmpty())
        throw NotaryError(localized("the notary service's answer to the submission lacks its id or upload "
                                    "details"));
    return upload;
}

NotaryService::Submission submission(const QJsonObject& document) {
    return submissionOf(data(document));
}

QUrl logAddress(const QJsonObject& document) {
    // A missing developerLogUrl gives an empty QUrl, which isValid() rejects below.
    const QUrl address(text(data(document).value(QLatin1String("attributes")).toObject(), "developerLogUrl"),
                       QUrl::StrictMode);
    // The log is fetched from where the service points, under the same rule as our own addresses.
    if (!address.isValid() || !tools::ServiceAddress::isAllowed(address))
        throw NotaryError(localized("the notary service named no log address this tool may fetch"));
    return address;
}

QList<NotaryService::Submission> history(const QJsonObject& document) {
    QList<NotaryService::Submission> submissions;
    // One unreadable entry fails the whole list, while an absent or empty "data" array gives an
    // empty list.
    for (const QJsonValue& entry : document.value(QLatin1String("data")).toArray())
        submissions.append(submissionOf(entry.toObject()));
    return submissions;
}

} // namespace vantle::xcrun::NotaryReply
