#include "Tools/xcrun/NotaryService.h"

#include "Platform/Localization.h"
#include "Tools/ServiceAddress.h"
#include "Tools/xcrun/HttpClient.h"
#include "Tools/xcrun/NotaryError.h"
#include "Tools/xcrun/UUIDForm.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

namespace vantle::xcrun {

namespace {

constexpr int kShownErrorText = 300;

QString text(const QJsonObject& object, const char* key) {
    return object.value(QLatin1String(key)).toString();
}

// The first error of a JSON:API error body ("errors": [{"detail": …}]), else the start of the text.
QString errorDetail(const QByteArray& body) {
    const QJsonObject object = QJsonDocument::fromJson(body).object();
    const QJsonObject first = object.value(QLatin1String("errors")).toArray().first().toObject();
    const QString detail = text(first, "detail").isEmpty() ? text(first, "title") : text(first, "detail");
    return (detail.isEmpty() ? QString::fromUtf8(body) : detail).left(kShownErrorText).simplified();
}

NotaryService::Submission submission(const QJsonObject& data) {
    const QJsonObject attributes = data.value(QLatin1String("attributes")).toObject();
    NotaryService::Submission result{text(data, "id"), text(attributes, "name"), text(attributes, "status"),
                                     text(attributes, "createdDate")};
    if (!isUUID(result.id) || result.status.isEmpty())
        throw NotaryError(localized("the notary service answered with a submission this tool cannot read"));
    return result;
}

} // namespace

NotaryService::NotaryService(QUrl base, const APIKey& key) : m_base(std::move(base)), m_key(key) {}

QJsonObject NotaryService::call(const QByteArray& method, const QString& path, const QByteArray& body) const {
    HttpRequest request;
    request.method = method;
    request.url = m_base.resolved(QUrl(path));
    request.headers = {{"Authorization", "Bearer " + m_key.token(QDateTime::currentDateTimeUtc())},
                       {"Accept", "application/json"}};
    if (!body.isEmpty()) {
        request.headers.append(std::pair<QByteArray, QByteArray>("Content-Type", "application/json"));
        request.body = body;
    }
    const HttpReply reply = send(request);
    if (reply.status == 401)
        throw NotaryError(localized("the notary service refused the API key's token (HTTP 401): %1. Check "
                                    "the key, its key id and issuer, and this computer's clock.")
                              .arg(errorDetail(reply.body)));
    if (reply.status == 404)
        throw NotaryError(localized("the notary service knows no such submission (HTTP 404)"));
    if (reply.status < 200 || reply.status > 299)
        throw NotaryError(localized("the notary service answered HTTP %1: %2")
                              .arg(reply.status)
                              .arg(errorDetail(reply.body)));
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(reply.body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw NotaryError(localized("the notary service answered with something other than JSON"));
    return document.object();
}

NotaryService::Upload NotaryService::create(const QByteArray& sha256, const QString& name) const {
    const QJsonObject body{{QStringLiteral("sha256"), QString::fromLatin1(sha256)},
                           {QStringLiteral("submissionName"), name}};
    const QJsonObject data = call("POST", QStringLiteral("/notary/v2/submissions"),
                                  QJsonDocument(body).toJson(QJsonDocument::Compact))
                                 .value(QLatin1String("data"))
                                 .toObject();
    const QJsonObject attributes = data.value(QLatin1String("attributes")).toObject();
    Upload upload{text(data, "id"),
                  text(attributes, "bucket"),
                  text(attributes, "object"),
                  text(attributes, "awsAccessKeyId"),
                  text(attributes, "awsSecretAccessKey"),
                  text(attributes, "awsSessionToken")};
    if (!isUUID(upload.id) || upload.bucket.isEmpty() || upload.object.isEmpty() ||
        upload.accessKeyID.isEmpty() || upload.secretAccessKey.isEmpty() || upload.sessionToken.isEmpty())
        throw NotaryError(localized("the notary service's answer to the submission lacks its id or upload "
                                    "details"));
    return upload;
}

NotaryService::Submission NotaryService::status(const QString& id) const {
    return submission(
        call("GET", QStringLiteral("/notary/v2/submissions/") + id).value(QLatin1String("data")).toObject());
}

QUrl NotaryService::logAddress(const QString& id) const {
    const QJsonObject data = call("GET", QStringLiteral("/notary/v2/submissions/%1/logs").arg(id))
                                 .value(QLatin1String("data"))
                                 .toObject();
    const QUrl address(text(data.value(QLatin1String("attributes")).toObject(), "developerLogUrl"),
                       QUrl::StrictMode);
    // The log is fetched from where the service points, under the same rule as our own addresses.
    if (!address.isValid() || !tools::ServiceAddress::isAllowed(address))
        throw NotaryError(localized("the notary service named no log address this tool may fetch"));
    return address;
}

void NotaryService::validateKey() const {
    // Only the answer matters here, not its entries: one record this tool cannot read must not
    // keep good credentials from being stored.
    call("GET", QStringLiteral("/notary/v2/submissions"));
}

QList<NotaryService::Submission> NotaryService::history() const {
    QList<Submission> submissions;
    const QJsonArray data =
        call("GET", QStringLiteral("/notary/v2/submissions")).value(QLatin1String("data")).toArray();
    for (const QJsonValue& entry : data)
        submissions.append(submission(entry.toObject()));
    return submissions;
}

} // namespace vantle::xcrun
