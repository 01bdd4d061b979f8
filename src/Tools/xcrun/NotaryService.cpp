/*
 * Maps each operation of the notary service to one HTTP request and hands the answer to
 * NotaryReply. Everything goes through call(), which signs, sends and checks the status, so the
 * public methods only choose a path and a reader. The object keeps no state between calls.
 */
#include "Tools/xcrun/NotaryService.h"

#include "Tools/xcrun/HTTPClient.h"
#include "Tools/xcrun/NotaryReply.h"

#include <QDateTime>
#include <QJsonDocument>

namespace vantle::xcrun {

// The key is held by reference, so it must outlive this object; the address is copied or moved in.
NotaryService::NotaryService(QUrl base, const APIKey& key) : m_base(std::move(base)), m_key(key) {}

QJsonObject NotaryService::call(const QByteArray& method, const QString& path, const QByteArray& body) const {
    HTTPRequest request;
    request.method = method;
    // The paths begin with a slash, so they replace any path the base has: a base ending in /x/
    // loses it.
    request.url = m_base.resolved(QUrl(path));
    request.headers = {{"Authorization", "Bearer " + m_key.token(QDateTime::currentDateTimeUtc())},
                       {"Accept", "application/json"}};
    // An empty body means a request without one, and then no Content-Type is sent.
    if (!body.isEmpty()) {
        request.headers.append(std::pair<QByteArray, QByteArray>("Content-Type", "application/json"));
        request.body = body;
    }
    const HTTPReply reply = send(request);
    return NotaryReply::document(reply.status, reply.body);
}

NotaryService::Upload NotaryService::create(const QByteArray& sha256, const QString& name) const {
    const QJsonObject body{{QStringLiteral("sha256"), QString::fromLatin1(sha256)},
                           {QStringLiteral("submissionName"), name}};
    return NotaryReply::upload(call("POST", QStringLiteral("/notary/v2/submissions"),
                                    QJsonDocument(body).toJson(QJsonDocument::Compact)));
}

// The id goes into the path as it is, so callers pass one already checked to be a UUID.
NotaryService::Submission NotaryService::status(const QString& id) const {
    return NotaryReply::submission(call("GET", QStringLiteral("/notary/v2/submissions/") + id));
}

QUrl NotaryService::logAddress(const QString& id) const {
    return NotaryReply::logAddress(call("GET", QStringLiteral("/notary/v2/submissions/%1/logs").arg(id)));
}

void NotaryService::validateKey() const {
    // Only the answer matters here, not its entries: one record this tool cannot read must not
    // keep good credentials from being stored.
    call("GET", QStringLiteral("/notary/v2/submissions"));
}

QList<NotaryService::Submission> NotaryService::history() const {
    return NotaryReply::history(call("GET", QStringLiteral("/notary/v2/submissions")));
}

} // namespace vantle::xcrun
