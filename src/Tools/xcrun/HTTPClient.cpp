#include "Tools/xcrun/HTTPClient.h"

#include "Platform/Localization.h"
#include "Tools/xcrun/NotaryError.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace vantle::xcrun {

namespace {
// A reply that stalls this long is given up; an upload in progress is not a stall.
constexpr int kStallMilliseconds = 120 * 1000;
} // namespace

HTTPReply send(const HTTPRequest& request) {
    QNetworkAccessManager manager;
    QNetworkRequest networkRequest(request.url);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                QNetworkRequest::ManualRedirectPolicy);
    networkRequest.setTransferTimeout(kStallMilliseconds);
    for (const auto& [name, value] : request.headers)
        networkRequest.setRawHeader(name, value);

    QNetworkReply* reply = request.bodyDevice
                               ? manager.sendCustomRequest(networkRequest, request.method, request.bodyDevice)
                               : manager.sendCustomRequest(networkRequest, request.method, request.body);
    HTTPReply result;
    bool tooLong = false;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        result.body += reply->readAll();
        if (result.body.size() > request.largestReply) {
            tooLong = true;
            reply->abort();
        }
    });
    if (request.onProgress)
        QObject::connect(reply, &QNetworkReply::uploadProgress, &loop,
                         [&](qint64 sent, qint64 total) { request.onProgress(sent, total); });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    if (!tooLong)
        result.body += reply->readAll();
    tooLong = tooLong || result.body.size() > request.largestReply;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QString problem = reply->errorString();
    reply->deleteLater();
    if (tooLong && request.truncateLongReply && status.isValid()) {
        result.status = status.toInt();
        result.body.truncate(request.largestReply);
        result.truncated = true;
        return result;
    }
    if (tooLong)
        throw NotaryError(localized("the reply from %1 is longer than %2 bytes; it was not read further")
                              .arg(request.url.host())
                              .arg(request.largestReply));
    if (!status.isValid())
        throw NotaryError(localized("%1 could not be reached: %2").arg(request.url.host(), problem));
    result.status = status.toInt();
    return result;
}

} // namespace vantle::xcrun
