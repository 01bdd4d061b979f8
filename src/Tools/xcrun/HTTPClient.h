#pragma once

#include <QByteArray>
#include <QList>
#include <QUrl>
#include <functional>
#include <utility>

class QIODevice;

namespace vantle::xcrun {

// One blocking HTTP exchange over Qt Network in a local event loop: what a command-line tool
// needs, and no more. Redirects are not followed (every address is checked before it is used).
struct HTTPRequest {
    QByteArray method = "GET";
    QUrl url;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Streamed instead of `body` when set: read while it is sent, never held whole.
    QIODevice* bodyDevice = nullptr;
    // A reply longer than this fails the exchange rather than grow without bound.
    qint64 largestReply = 4 << 20;
    // Keep the first `largestReply` bytes and stop there instead of failing.
    bool truncateLongReply = false;
    // Called as the body goes out: bytes sent, bytes in all.
    std::function<void(qint64, qint64)> onProgress;
};

struct HTTPReply {
    int status = 0;
    QByteArray body;
    bool truncated = false;
};

// Throws NotaryError when no reply came (the service could not be reached, the exchange timed
// out, or the reply was longer than allowed and not to be truncated); any HTTP status is a reply.
HTTPReply send(const HTTPRequest& request);

} // namespace vantle::xcrun
