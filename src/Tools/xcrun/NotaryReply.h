#pragma once

#include "Tools/xcrun/NotaryService.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QUrl>

// What the notary service answers, read: the HTTP status and JSON:API body of a reply, then the
// fields each call needs. Every reply that cannot be read is a NotaryError with one line.
namespace vantle::xcrun::NotaryReply {

// The body's JSON object of a 2xx reply; a refused token, an unknown submission and any other
// status say so, with the first error the body gives.
QJsonObject document(int status, const QByteArray& body);

NotaryService::Upload upload(const QJsonObject& document);
NotaryService::Submission submission(const QJsonObject& document);
// The developer log's address, only when the shared address rule allows it.
QUrl logAddress(const QJsonObject& document);
QList<NotaryService::Submission> history(const QJsonObject& document);

} // namespace vantle::xcrun::NotaryReply
