/*
 * Runs the update checker against a small HTTP server in the same process, with feeds signed by a
 * key made on the spot. A test publishes a feed, its signature and a package, starts a check, and
 * only then downloads what was offered, judging each stage by the signal that ends it. Server and
 * checker both depend on the test thread's event loop, so every wait has to keep that loop
 * running. The remaining tests cover version comparison, allowed addresses and when the updater
 * permits a check.
 */
#include "Features/Shell/UpdateChecker.h"

#include "Features/Shell/AppUpdater.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <openssl/evp.h>

namespace vantle {
namespace {

// An Ed25519 key pair made for the test run, standing in for the release key.
struct SigningKey {
    // The deleter is a function pointer, so it has to be given here; the key is freed together
    // with the fixture.
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{nullptr, EVP_PKEY_free};

    SigningKey() {
        std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
            EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), EVP_PKEY_CTX_free);
        // Key generation allocates the key and hands it over through this pointer; reset() then
        // takes ownership. The init call must come first, as it puts the context into key
        // generation mode.
        EVP_PKEY* made = nullptr;
        EVP_PKEY_keygen_init(context.get());
        EVP_PKEY_keygen(context.get(), &made);
        key.reset(made);
    }
    QByteArray publicKey() const {
        // A raw Ed25519 public key is exactly 32 bytes, and the size passed in tells OpenSSL how
        // much room there is.
        QByteArray bytes(32, '\0');
        size_t size = 32;
        EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char*>(bytes.data()), &size);
        return bytes;
    }
    QByteArray sign(const QByteArray& message) const {
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
        // Ed25519 does its own hashing, so no digest may be named here, and the whole message is
        // signed in the single EVP_DigestSign call rather than in updates. The signature is 64
        // bytes.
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
    // Looked up at each request, so a test can replace an entry between checks without restarting
    // the server.
    std::map<QString, QByteArray> files;

    LocalServer() {
        // Without a port argument the system picks a free one, so parallel runs don't collide.
        // url() reads the port back.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting connections, so the queue is
            // emptied each time.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray request = socket->readAll();
                    // The second word of the request line is the path: "GET /feed.json HTTP/1.1"
                    // gives "/feed.json". value() yields an empty string when there is no second
                    // word, which is then looked up like any other path.
                    const QString path = QString::fromLatin1(request.split(' ').value(1));
                    const auto found = files.find(path);
                    const QByteArray body = found == files.end() ? QByteArray("missing") : found->second;
                    socket->write(
                        (found == files.end() ? "HTTP/1.1 404 Not Found\r\n" : "HTTP/1.1 200 OK\r\n") +
                        QByteArray("Content-Length: ") + QByteArray::number(body.size()) +
                        "\r\nConnection: close\r\n\r\n" + body);
                    // Closes only after the pending bytes are written, so the body isn't cut
                    // short.
                    socket->disconnectFromHost();
                });
                // The server would otherwise keep every accepted socket as a child until it is
                // destroyed itself.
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
    // 5000 bytes plus the 7 of "package" make 5007, the size the download cases below are measured
    // against.
    const QByteArray package = QByteArray(5000, 'p') + "package";

    // The hash and size are parameters so that a feed can announce a package other than the one
    // served. The three strings are filled in by one arg() call; the number follows in a second
    // call, which takes the only marker left, %4.
    QByteArray feedFor(const char* version, const QByteArray& sha256, qint64 size) const {
        return QStringLiteral(
                   R"({"version": "%1", "url": "%2", "sha256": "%3", "size": %4, "notes": "Faster."})")
            .arg(QString::fromLatin1(version), server.url(QStringLiteral("/files/vantle.deb")).toString(),
                 QString::fromLatin1(sha256.toHex()))
            .arg(size)
            .toUtf8();
    }
    // The signature lives at the feed's own path with ".sig" added. It covers the exact bytes of
    // the feed, so the bytes signed and the bytes published must be the same.
    void publish(const QByteArray& feed, const QByteArray& signature) {
        server.files[QStringLiteral("/feed.json")] = feed;
        server.files[QStringLiteral("/feed.json.sig")] = signature;
        server.files[QStringLiteral("/files/vantle.deb")] = package;
    }
    // The installed version is 1.4.0, so feeds are offered above that and reported as up to date
    // at or below it.
    UpdateChecker::Configuration configuration() const {
        return {server.url(QStringLiteral("/feed.json")), key.publicKey(), QStringLiteral("1.4.0"),
                downloads.path()};
    }
    QByteArray packageHash() const { return QCryptographicHash::hash(package, QCryptographicHash::Sha256); }

    // Runs the check and reports which signal ended it.
    QString runCheck(UpdateChecker& checker, std::optional<UpdateFeed>* offered = nullptr) {
        // The spies must exist before check() is called, or a signal sent during the call would be
        // missed.
        QSignalSpy upToDate(&checker, &UpdateChecker::upToDate);
        QSignalSpy available(&checker, &UpdateChecker::updateAvailable);
        QSignalSpy failed(&checker, &UpdateChecker::failed);
        checker.check();
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return upToDate.size() + available.size() + failed.size() > 0; }, 10000));
        // Filled only when an update was offered; otherwise the caller's optional stays empty.
        if (offered && available.size())
            *offered = available.front().front().value<UpdateFeed>();
        return upToDate.size()    ? QStringLiteral("up to date")
               : available.size() ? QStringLiteral("available")
                                  : QStringLiteral("failed");
    }
};

TEST_F(UpdateCheckerFixture, ASignedNewerFeedIsOfferedAndItsPackageKeptUnderOurName) {
    // 1.10.0 is newer than 1.4.0 by number, though it would sort before it as text.
    const QByteArray feed = feedFor("1.10.0", packageHash(), package.size());
    publish(feed, key.sign(feed));
    UpdateChecker checker(configuration());
    std::optional<UpdateFeed> offered;
    ASSERT_EQ(runCheck(checker, &offered), QStringLiteral("available"));
    ASSERT_TRUE(offered);
    EXPECT_EQ(offered->version, QStringLiteral("1.10.0"));
    EXPECT_EQ(offered->size, package.size());

    QSignalSpy downloaded(&checker, &UpdateChecker::downloaded);
    checker.download(*offered);
    ASSERT_TRUE(downloaded.wait(10000));
    const QString path = downloaded.front().front().toString();
    // The name is built from the version, not from the address, which ends in vantle.deb.
    EXPECT_EQ(path, QDir(downloads.path()).filePath(QStringLiteral("Vantle-1.10.0.deb")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), package);
}

TEST_F(UpdateCheckerFixture, RefusedFeeds) {
    const QByteArray good = feedFor("2.0", packageHash(), package.size());
    const QByteArray older = feedFor("1.3.9", packageHash(), package.size());
    QByteArray tampered = good;
    tampered.replace("Faster.", "Slower.");
    // Drops the closing brace, adds a 102400-byte field and closes the object again. The result is
    // still valid JSON and is correctly signed below, so its size is the only ground for refusal.
    const QByteArray huge =
        good.left(good.size() - 1) + ", \"padding\": \"" + QByteArray(100 * 1024, 'x') + "\"}";
    struct Case {
        const char* name;
        QByteArray feed;
        QByteArray signature;
        const char* outcome;
    };
    const Case cases[] = {
        {"signed by us", good, key.sign(good), "available"},
        {"an older version", older, key.sign(older), "up to date"},
        {"changed after signing", tampered, key.sign(good), "failed"},
        {"signed by another key", good, SigningKey().sign(good), "failed"},
        {"no signature", good, QByteArray(), "failed"},
        {"oversized", huge, key.sign(huge), "failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        publish(c.feed, c.signature);
        // A new checker for each case, so no state from an earlier check can affect the outcome.
        UpdateChecker checker(configuration());
        EXPECT_EQ(runCheck(checker), QString::fromLatin1(c.outcome));
    }
}

TEST_F(UpdateCheckerFixture, ADownloadThatDoesNotMatchTheFeedLeavesNoFile) {
    struct Case {
        const char* name;
        QByteArray sha256;
        qint64 size;
    };
    // The served package is always the same 5007 bytes; only the announcement is wrong. The size
    // rows carry the right hash and announce 100 and 5008 bytes, so each of them fails on size
    // alone.
    const Case cases[] = {
        {"wrong hash", QCryptographicHash::hash("other", QCryptographicHash::Sha256), package.size()},
        {"larger than announced", packageHash(), 100},
        {"smaller than announced", packageHash(), package.size() + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray feed = feedFor("3.0", c.sha256, c.size);
        publish(feed, key.sign(feed));
        UpdateChecker checker(configuration());
        std::optional<UpdateFeed> offered;
        // The feed itself is signed and newer, so it must pass; the failure wanted here belongs to
        // the download.
        ASSERT_EQ(runCheck(checker, &offered), QStringLiteral("available"));
        QSignalSpy failed(&checker, &UpdateChecker::failed);
        QSignalSpy downloaded(&checker, &UpdateChecker::downloaded);
        checker.download(*offered);
        ASSERT_TRUE(QTest::qWaitFor([&] { return failed.size() + downloaded.size() > 0; }, 10000));
        EXPECT_EQ(failed.size(), 1);
        // Hidden files are listed too, so a partial download left under a dot name would also be
        // caught.
        EXPECT_TRUE(QDir(downloads.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
}

TEST(UpdateFeed, VersionsCompareByNumberAndRefuseOtherForms) {
    // Parts compare as numbers, so 1.10 beats 1.9, and a missing part counts as zero, so 1.2
    // equals 1.2.0. A form that isn't plain numbers, or an empty text on either side, never counts
    // as newer.
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"1.10", "1.9", true},      {"1.2", "1.2.0", false}, {"1.2.1", "1.2", true}, {"0.9", "1.0", false},
        {"2.0-beta", "1.0", false}, {"", "1.0", false},      {"1.0", "", false},
    };
    for (const auto& [candidate, current, newer] : cases)
        EXPECT_EQ(UpdateFeed::isNewer(QString::fromLatin1(candidate), QString::fromLatin1(current)), newer)
            << candidate << " vs " << current;
    EXPECT_TRUE(UpdateFeed::isAllowedAddress(QUrl(QStringLiteral("https://updates.example/feed.json"))));
    EXPECT_FALSE(UpdateFeed::isAllowedAddress(QUrl(QStringLiteral("http://updates.example/feed.json"))));
    EXPECT_FALSE(UpdateFeed::isAllowedAddress(QUrl(QStringLiteral("file:///etc/passwd"))));
}

TEST(AppUpdater, WithoutAFeedAddressNoCheckCanBeginAndItSaysWhy) {
    AppUpdater updater(UpdateChecker::Configuration{});
    QSignalSpy changed(&updater, &AppUpdater::canCheckForUpdatesChanged);
    // Gives queued events a chance to run; a check that became possible on a later turn would show
    // up in the spy.
    QTest::qWait(20);
    EXPECT_FALSE(updater.canCheckForUpdates());
    EXPECT_EQ(changed.size(), 0);
    EXPECT_FALSE(updater.unavailableReason().isEmpty());
}

TEST_F(UpdateCheckerFixture, AppUpdaterAllowsACheckOnlyOnALaterTurnAndNotWhileOneRuns) {
    // The feed carries the installed version, so the check ends as up to date and offers nothing.
    const QByteArray feed = feedFor("1.4.0", packageHash(), package.size());
    publish(feed, key.sign(feed));
    AppUpdater updater(configuration());
    EXPECT_FALSE(updater.canCheckForUpdates());
    // Connecting after construction is early enough, because the updater enables checks from the
    // event loop and not in its constructor.
    QSignalSpy changed(&updater, &AppUpdater::canCheckForUpdatesChanged);
    ASSERT_TRUE(changed.wait(1000));
    EXPECT_TRUE(updater.canCheckForUpdates());
    QSignalSpy upToDate(&updater.controller(), &UpdateChecker::upToDate);
    updater.checkForUpdates();
    // Checks are blocked as soon as one is requested, before any reply can arrive, and allowed
    // again once it has ended.
    EXPECT_FALSE(updater.canCheckForUpdates());
    ASSERT_TRUE(upToDate.wait(10000));
    EXPECT_TRUE(updater.canCheckForUpdates());
    EXPECT_TRUE(updater.lastCheck());
}

} // namespace
} // namespace vantle
