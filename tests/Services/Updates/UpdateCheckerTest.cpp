/*
 * Runs UpdateChecker against a local server that hands out a feed, its signature and a package. A
 * check has to accept the signature and the size of the feed before the version is compared, and a
 * download is then held to the hash and size the feed promised. The tests follow that path: one
 * full success, then feeds that are refused, then packages that are refused. The last test takes
 * the version and address rules alone, without a server.
 */
#include "Services/Updates/UpdateChecker.h"

#include "UpdateFeedServer.h"

#include <QDir>
#include <QFile>

namespace vantle {
namespace {

using testing::SigningKey;
using testing::UpdateCheckerFixture;

TEST_F(UpdateCheckerFixture, ASignedNewerFeedIsOfferedAndItsPackageKeptUnderOurName) {
    const QByteArray feed = feedFor("1.10.0", packageHash(), package.size());
    publish(feed, key.sign(feed));
    UpdateChecker checker(configuration());
    std::optional<UpdateFeed> offered;
    ASSERT_EQ(runCheck(checker, &offered), QStringLiteral("available"));
    ASSERT_TRUE(offered);
    // 1.10.0 also shows that parts are compared as numbers, as the base version lies between 1.3.9
    // and this one.
    EXPECT_EQ(offered->version, QStringLiteral("1.10.0"));
    EXPECT_EQ(offered->size, package.size());

    QSignalSpy downloaded(&checker, &UpdateChecker::downloaded);
    checker.download(*offered);
    ASSERT_TRUE(downloaded.wait(10000));
    const QString path = downloaded.front().front().toString();
    // The file name is built from the feed's version, not taken from the package address.
    EXPECT_EQ(path, QDir(downloads.path()).filePath(QStringLiteral("Vantle-1.10.0.deb")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), package);
}

// Older feeds with a good signature are "up to date" and not "failed": the signature decides on
// trust, the version on the offer.
TEST_F(UpdateCheckerFixture, RefusedFeeds) {
    const QByteArray good = feedFor("2.0", packageHash(), package.size());
    const QByteArray older = feedFor("1.3.9", packageHash(), package.size());
    // One word changes and the length stays the same, so only the signature can tell the
    // difference.
    QByteArray tampered = good;
    tampered.replace("Faster.", "Slower.");
    // Replaces the closing brace with a padding field of 100 * 1024 = 102400 bytes and closes the
    // object again. The feed is signed as it stands, which leaves its size as the reason to refuse
    // it.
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
        // A new checker for each case, so no state is carried over from the last feed.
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
    // These feeds are signed correctly and the check offers them; the mismatch shows only against
    // the package. Each case spoils either the hash or the size and keeps the other true, and the
    // sizes miss on both sides, down to a single byte.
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
        ASSERT_EQ(runCheck(checker, &offered), QStringLiteral("available"));
        QSignalSpy failed(&checker, &UpdateChecker::failed);
        QSignalSpy downloaded(&checker, &UpdateChecker::downloaded);
        checker.download(*offered);
        // Waits for either signal, so a download that wrongly succeeds ends the wait at once
        // instead of running into the timeout.
        ASSERT_TRUE(QTest::qWaitFor([&] { return failed.size() + downloaded.size() > 0; }, 10000));
        EXPECT_EQ(failed.size(), 1);
        // Hidden files are listed too, so a partial download under a dot name would also be found.
        EXPECT_TRUE(QDir(downloads.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
}

TEST(UpdateFeed, VersionsCompareByNumberAndRefuseOtherForms) {
    // As numbers 10 is above 9, though as text "1.10" sorts before "1.9". "1.2" is not newer than
    // "1.2.0", and a form such as "2.0-beta" or an empty text on either side gives false.
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"1.10", "1.9", true},      {"1.2", "1.2.0", false}, {"1.2.1", "1.2", true}, {"0.9", "1.0", false},
        {"2.0-beta", "1.0", false}, {"", "1.0", false},      {"1.0", "", false},
    };
    for (const auto& [candidate, current, newer] : cases)
        EXPECT_EQ(UpdateFeed::isNewer(QString::fromLatin1(candidate), QString::fromLatin1(current)), newer)
            << candidate << " vs " << current;
    // The scheme decides here: the same host and path pass with https and fail with http.
    EXPECT_TRUE(UpdateFeed::isAllowedAddress(QUrl(QStringLiteral("https://updates.example/feed.json"))));
    EXPECT_FALSE(UpdateFeed::isAllowedAddress(QUrl(QStringLiteral("http://updates.example/feed.json"))));
    EXPECT_FALSE(UpdateFeed::isAllowedAddress(QUrl(QStringLiteral("file:///etc/passwd"))));
}

} // namespace
} // namespace vantle
