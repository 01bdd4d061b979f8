/*
 * Gives the update tests a complete update source on the local machine. A test builds a feed text,
 * signs it with the key pair, publishes both next to the package in the server's table, and hands
 * the checker a configuration that points at that server and key. The server answers through Qt's
 * event loop, so its replies go out while runCheck waits for the checker's signals. Feed text,
 * signature and package are separate inputs, which lets a test make any of them disagree with the
 * others.
 */
#pragma once

// A signing key, a feed server on 127.0.0.1 and a published release, for the update tests.

#include "Services/Updates/UpdateChecker.h"

#include <QCryptographicHash>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <openssl/evp.h>
#include <optional>

namespace vantle::testing {

// An Ed25519 key pair made for the test run, standing in for the release key.
struct SigningKey {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{nullptr, EVP_PKEY_free};

    SigningKey() {
        std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
            EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), EVP_PKEY_CTX_free);
        // Must start out null: EVP_PKEY_keygen then allocates the key itself, and the unique_ptr
        // takes it over below.
        EVP_PKEY* made = nullptr;
        EVP_PKEY_keygen_init(context.get());
        EVP_PKEY_keygen(context.get(), &made);
        key.reset(made);
    }
    QByteArray publicKey() const {
        QByteArray bytes(32, '\0');
        // Holds the buffer's capacity on the way in and the written length on the way out; a raw
        // Ed25519 public key is 32 bytes.
        size_t size = 32;
        EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char*>(bytes.data()), &size);
        return bytes;
    }
    QByteArray sign(const QByteArray& message) const {
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
        // The digest stays null because Ed25519 does its own hashing; OpenSSL also accepts it only
        // through the one-shot EVP_DigestSign, not through update calls.
        EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get());
        QByteArray signature(64, '\0');
        size_t size = 64;
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                       reinterpret_cast<const unsigned char*>(message.constData()), message.size());
        return signature;
    }
};

// A plain HTTP server on 127.0.0.1 answering GETs from a table of paths.
class LocalServer : public QObject {
public:
    // Looked up when a request arrives, so a test can change an answer between two requests. Keys
    // include the leading slash.
    std::map<QString, QByteArray> files;

    LocalServer() {
        // With no port given the system picks a free one, which url() reads back; parallel test
        // runs therefore do not compete for a port.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray request = socket->readAll();
                    // "GET /feed.json HTTP/1.1" split at spaces has the path as its second part. A
                    // line without one gives an empty path, which ends in the 404 answer unless
                    // the table has an empty key.
                    const QString path = QString::fromLatin1(request.split(' ').value(1));
                    const auto found = files.find(path);
                    const QByteArray body = found == files.end() ? QByteArray("missing") : found->second;
                    socket->write(
                        (found == files.end() ? "HTTP/1.1 404 Not Found\r\n" : "HTTP/1.1 200 OK\r\n") +
                        QByteArray("Content-Length: ") + QByteArray::number(body.size()) +
                        "\r\nConnection: close\r\n\r\n" + body);
                    // Closes after the pending bytes are written, as the Connection header
                    // announces.
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QUrl url(const QString& path) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }

private:
    QTcpServer m_server;
};

struct UpdateCheckerFixture : ::testing::Test {
    SigningKey key;
    LocalServer server;
    QTemporaryDir downloads;
    const QByteArray package = QByteArray(5000, 'p') + "package";

    // Hash and size come from the caller rather than from the package, so a feed can state false
    // ones. The first arg call fills %1 to %3 in one pass and leaves %4 for the size.
    QByteArray feedFor(const char* version, const QByteArray& sha256, qint64 size) const {
        return QStringLiteral(
                   R"({"version": "%1", "url": "%2", "sha256": "%3", "size": %4, "notes": "Faster."})")
            .arg(QString::fromLatin1(version), server.url(QStringLiteral("/files/vantle.deb")).toString(),
                 QString::fromLatin1(sha256.toHex()))
            .arg(size)
            .toUtf8();
    }
    void publish(const QByteArray& feed, const QByteArray& signature) {
        server.files[QStringLiteral("/feed.json")] = feed;
        server.files[QStringLiteral("/feed.json.sig")] = signature;
        server.files[QStringLiteral("/files/vantle.deb")] = package;
    }
    UpdateChecker::Configuration configuration() const {
        return {server.url(QStringLiteral("/feed.json")), key.publicKey(), QStringLiteral("1.4.0"),
                downloads.path()};
    }
    QByteArray packageHash() const { return QCryptographicHash::hash(package, QCryptographicHash::Sha256); }

    // Runs the check and reports which signal ended it.
    QString runCheck(UpdateChecker& checker, std::optional<UpdateFeed>* offered = nullptr) {
        // The spies are attached before check() so that a signal emitted during the call itself is
        // counted too.
        QSignalSpy upToDate(&checker, &UpdateChecker::upToDate);
        QSignalSpy available(&checker, &UpdateChecker::updateAvailable);
        QSignalSpy failed(&checker, &UpdateChecker::failed);
        checker.check();
        // Waiting runs the event loop, which the server needs to answer. A timeout after ten
        // seconds records a test failure, and the method then still returns "failed".
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return upToDate.size() + available.size() + failed.size() > 0; }, 10000));
        if (offered && available.size())
            *offered = available.front().front().value<UpdateFeed>();
        return upToDate.size()    ? QStringLiteral("up to date")
               : available.size() ? QStringLiteral("available")
                                  : QStringLiteral("failed");
    }
};

} // namespace vantle::testing
