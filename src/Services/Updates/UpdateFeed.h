#pragma once

#include "Platform/Error.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace vantle {

// Why a feed or a download was refused; the message says what was wrong.
class UpdateError : public Error {
public:
    using Error::Error;
};

// The newest release as the update feed describes it: a small JSON object
//   {"version": "1.4.0", "url": "https://…", "sha256": "<64 hex digits>", "size": 123456,
//    "notes": "…"}
// read only after its detached Ed25519 signature was checked against the key built in.
struct UpdateFeed {
    // A feed bigger than this is refused before it is read: it is a few hundred bytes.
    static constexpr qint64 kMaxFeedSize = 64 * 1024;
    // A package bigger than this is refused whatever the feed says.
    static constexpr qint64 kMaxPackageSize = 1024LL * 1024 * 1024;

    QString version;
    QUrl url;
    QByteArray sha256; // 32 bytes
    qint64 size = 0;
    QString notes;

    bool operator==(const UpdateFeed&) const = default;

    // Checks `signature` (64 raw bytes) over `feed` with the Ed25519 `publicKey` (32 raw bytes),
    // then reads it. Throws UpdateError for a bad signature or key, an oversized or malformed
    // feed, or a package address that is neither HTTPS nor on this machine.
    static UpdateFeed verifiedFeed(const QByteArray& feed, const QByteArray& signature,
                                   const QByteArray& publicKey);

    // Whether dotted version `candidate` is newer than `current` ("1.10" > "1.9"; "1.2" == "1.2.0").
    static bool isNewer(const QString& candidate, const QString& current);

    // Only HTTPS travels the network; plain HTTP only to this machine (a local mirror or a test).
    static bool isAllowedAddress(const QUrl& url);
};

} // namespace vantle
