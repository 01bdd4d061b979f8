/*
 * Fetches the update feed and its signature, verifies them, and downloads a package on request.
 * check() chains two small fetches and then emits one result; download() streams to a file while
 * counting and hashing. m_reply holds the one transfer under way: a new one cancels the old, and a
 * finished handler ignores a reply that is no longer the current one. Some failures are emitted
 * before check() or download() returns, so callers must have their state ready beforehand.
 */
#include "Services/Updates/UpdateChecker.h"

#include "Platform/Localization.h"

#include <QCryptographicHash>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <memory>

namespace vantle {

namespace {
constexpr qint64 kSignatureLimit = 1024;
}

UpdateChecker::UpdateChecker(Configuration configuration, QObject* parent)
    : QObject(parent), m_configuration(std::move(configuration)), m_network(new QNetworkAccessManager(this)) {
}

// Aborts while this object is still whole, so no handler runs on members already destroyed.
UpdateChecker::~UpdateChecker() {
    cancel();
}

bool UpdateChecker::isConfigured() const {
    return UpdateFeed::isAllowedAddress(m_configuration.feedURL) && m_configuration.publicKey.size() == 32;
}

// Ends the transfer silently. abort() emits finished() at once, so the pointer is cleared and the
// handlers are disconnected first; otherwise a cancelled transfer would be reported as failed.
void UpdateChecker::cancel() {
    if (QNetworkReply* reply = m_reply) {
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

// Cancels before emitting, so a listener that starts new work in response does not have it
// cancelled here.
void UpdateChecker::finishWithError(const QString& message) {
    cancel();
    Q_EMIT failed(message);
}

// Calls `done` only with a complete body of at most `limit` bytes; other endings emit failed(),
// except a cancel, which emits nothing.
void UpdateChecker::fetch(const QUrl& url, qint64 limit, std::function<void(const QByteArray&)> done) {
    cancel();
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = m_network->get(request);
    m_reply = reply;
    // Shared by both handlers below, and freed when the connections holding them go.
    auto body = std::make_shared<QByteArray>();
    connect(reply, &QNetworkReply::readyRead, this, [this, reply, body, limit] {
        body->append(reply->readAll());
        // A server that sends more than the feed can hold is refused before it is all read.
        if (body->size() > limit)
            finishWithError(localized("The update server sent more than %1 bytes.").arg(limit));
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, body, limit, done = std::move(done)] {
        if (m_reply != reply)
            return;
        // Picks up bytes that arrived after the last readyRead, which is why the limit is tested
        // again below.
        body->append(reply->readAll());
        // Cleared before `done` runs, because `done` may start the next fetch and store its reply
        // here; clearing afterwards would lose track of that one.
        m_reply = nullptr;
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError)
            return Q_EMIT failed(
                localized("The update server could not be reached: %1").arg(reply->errorString()));
        if (body->size() > limit)
            return Q_EMIT failed(localized("The update server sent more than %1 bytes.").arg(limit));
        done(*body);
    });
}

void UpdateChecker::check() {
    if (!isConfigured())
        return Q_EMIT failed(localized("This copy of Vantle was built without an update address."));
    fetch(m_configuration.feedURL, UpdateFeed::kMaxFeedSize, [this](const QByteArray& feed) {
        // The signature lies beside the feed: "/updates/feed.json" becomes
        // "/updates/feed.json.sig". Only the path changes, so a query in the address is kept.
        QUrl signatureURL = m_configuration.feedURL;
        signatureURL.setPath(signatureURL.path() + QStringLiteral(".sig"));
        // The feed is held as the raw bytes received, since the signature covers those; nothing is
        // read from it before verifiedFeed() has accepted it.
        fetch(signatureURL, kSignatureLimit, [this, feed](const QByteArray& signature) {
            try {
                const UpdateFeed verified =
                    UpdateFeed::verifiedFeed(feed, signature, m_configuration.publicKey);
                if (UpdateFeed::isNewer(verified.version, m_configuration.currentVersion))
                    Q_EMIT updateAvailable(verified);
                else
                    Q_EMIT upToDate();
            } catch (const UpdateError& error) {
                Q_EMIT failed(error.message());
            }
        });
    });
}

// Version 2.1.0 from ".../app.AppImage" becomes "Vantle-2.1.0.AppImage"; from ".../app.zip" it
// becomes "Vantle-2.1.0.bin". Only the path is looked at, so a query after the name does not hide
// the ending.
QString UpdateChecker::packageFileName(const QString& version, const QUrl& url) {
    // The name is ours: the feed chooses neither folder nor name, only one of the known kinds.
    const QString path = url.path();
    QString suffix = QStringLiteral(".bin");
    for (const char* known : {".deb", ".AppImage", ".tar.gz"})
        if (path.endsWith(QLatin1String(known)))
            suffix = QString::fromLatin1(known);
    return QStringLiteral("Vantle-%1%2").arg(version, suffix);
}

void UpdateChecker::download(const UpdateFeed& feed) {
    cancel();
    if (!UpdateFeed::isAllowedAddress(feed.url))
        return Q_EMIT failed(localized("The update's download address is not an HTTPS address."));
    if (!QDir().mkpath(m_configuration.downloadFolder))
        return Q_EMIT failed(localized("The folder for updates could not be made."));
    const QString target =
        QDir(m_configuration.downloadFolder).filePath(packageFileName(feed.version, feed.url));
    // The package becomes visible under its name only once it is whole and verified.
    auto file = std::make_shared<QSaveFile>(target);
    // Writes go to a temporary file beside the target. If the transfer is cancelled, the handlers
    // release the QSaveFile without a commit, and that discards it.
    if (!file->open(QIODevice::WriteOnly))
        return Q_EMIT failed(localized("The update could not be saved: %1").arg(file->errorString()));
    auto hash = std::make_shared<QCryptographicHash>(QCryptographicHash::Sha256);
    auto received = std::make_shared<qint64>(0);

    QNetworkRequest request(feed.url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = m_network->get(request);
    m_reply = reply;
    // Counts, hashes and writes the same chunk, so the three cannot drift apart. False means that
    // the file took less than the whole chunk.
    const auto take = [file, hash, received, reply] {
        const QByteArray chunk = reply->readAll();
        *received += chunk.size();
        hash->addData(chunk);
        return file->write(chunk) == chunk.size();
    };
    // Stops at the first chunk that passes the announced size, so an endless body cannot fill the
    // disk. `written` tells which of the two failures to report.
    connect(reply, &QNetworkReply::readyRead, this, [this, take, received, file, size = feed.size] {
        const bool written = take();
        if (!written || *received > size) {
            file->cancelWriting();
            finishWithError(written
                                ? localized("The downloaded update is larger than announced.")
                                : localized("The update could not be written: %1").arg(file->errorString()));
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, take, received, file, hash, feed, target] {
        if (m_reply != reply)
            return;
        const bool written = take();
        m_reply = nullptr;
        reply->deleteLater();
        // Tested before the checksum: a broken connection also leaves too few bytes, and the user
        // should read about the network and not about a mismatch.
        if (reply->error() != QNetworkReply::NoError) {
            file->cancelWriting();
            return Q_EMIT failed(
                localized("The update could not be downloaded: %1").arg(reply->errorString()));
        }
        // All three must hold. For an announced size of 1000 bytes, 999 received are refused even
        // before the hash is looked at; `written` covers the last chunk taken just above.
        if (!written || *received != feed.size || hash->result() != feed.sha256) {
            file->cancelWriting();
            return Q_EMIT failed(
                localized("The downloaded update does not match its checksum; it was discarded."));
        }
        // The commit moves the temporary file to its final name, replacing an earlier download of
        // the same version. It can still fail, so success is announced only afterwards.
        if (!file->commit())
            return Q_EMIT failed(localized("The update could not be saved: %1").arg(file->errorString()));
        Q_EMIT downloaded(target);
    });
}

} // namespace vantle
