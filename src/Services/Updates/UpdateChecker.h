#pragma once

#include "Services/Updates/UpdateFeed.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>

namespace vantle {

// Our own software-update component: fetches the signed feed, offers only a newer version, and
// downloads its package into a folder of ours under a name of ours, keeping it only when its size
// and SHA-256 match the feed. It never installs anything: an installation owned by the package
// manager must be updated through it, so the verified package is handed to the user.
class UpdateChecker : public QObject {
    Q_OBJECT

public:
    struct Configuration {
        QUrl feedURL;         // the signature is at the same address plus ".sig"
        QByteArray publicKey; // Ed25519, 32 raw bytes
        QString currentVersion;
        QString downloadFolder;
    };

    explicit UpdateChecker(Configuration configuration, QObject* parent = nullptr);
    ~UpdateChecker() override;

    bool isConfigured() const;

    // One of upToDate, updateAvailable or failed follows.
    void check();
    // One of downloaded or failed follows; a refused download leaves no file behind.
    void download(const UpdateFeed& feed);
    void cancel();

    // The file name a package of `version` downloaded from `url` is kept under.
    static QString packageFileName(const QString& version, const QUrl& url);

Q_SIGNALS:
    void upToDate();
    void updateAvailable(const vantle::UpdateFeed& feed);
    void downloaded(const QString& path);
    void failed(const QString& message);

private:
    // GETs `url` keeping at most `limit` bytes; `done` gets the body, or `failed` is emitted.
    void fetch(const QUrl& url, qint64 limit, std::function<void(const QByteArray&)> done);
    void finishWithError(const QString& message);

    Configuration m_configuration;
    QNetworkAccessManager* m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
};

} // namespace vantle
