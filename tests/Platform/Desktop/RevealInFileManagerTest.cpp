#include "Platform/Desktop/RevealInFileManager.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace vantle::platform::desktop {
namespace {

const QString kFileManager = QStringLiteral("org.freedesktop.FileManager1");

// A message bus of the test's own, so that no call reaches the desktop's session bus. Its socket
// is in a folder of the test's (the session configuration would put it in /tmp), and the daemon
// is stopped, not killed, so it removes the socket.
class PrivateBus {
public:
    PrivateBus() {
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1"),
                        QStringLiteral("--address=unix:dir=") + m_folder.path()});
        if (m_daemon.waitForStarted(5000) && m_daemon.waitForReadyRead(5000))
            address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus() {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000)) {
            m_daemon.kill();
            m_daemon.waitForFinished();
        }
    }

    QString address;

private:
    QTemporaryDir m_folder;
    QProcess m_daemon;
};

// The file manager's side of ShowItems: records each call and answers it, or fails it.
class FakeFileManager : public QDBusVirtualObject {
public:
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        calls << message;
        connection.send(failing ? message.createErrorReply(QDBusError::Failed, QStringLiteral("cannot show"))
                                : message.createReply());
        return true;
    }
    QString introspect(const QString&) const override { return {}; }

    bool failing = false;
    QList<QDBusMessage> calls;
};

// Whether every call reveal made has had its answer (the watchers delete themselves then).
bool settled() {
    return QCoreApplication::instance()->findChildren<QDBusPendingCallWatcher*>().isEmpty();
}

class RevealInFileManagerTest : public testing::Test {
protected:
    void SetUp() override {
        if (bus.address.isEmpty())
            GTEST_SKIP() << "dbus-daemon is not available";
    }
    void TearDown() override { disconnect(); }
    static void disconnect() {
        QDBusConnection::disconnectFromBus(QStringLiteral("reveal-test-app"));
        QDBusConnection::disconnectFromBus(QStringLiteral("reveal-test-file-manager"));
    }
    QDBusConnection connect(const QString& name) { return QDBusConnection::connectToBus(bus.address, name); }
    // Puts a file manager on the bus.
    void serve(FakeFileManager& fileManager) {
        QDBusConnection connection = connect(QStringLiteral("reveal-test-file-manager"));
        ASSERT_TRUE(
            connection.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager));
        ASSERT_TRUE(connection.registerService(kFileManager));
    }
    // Reveals `path` on the test's bus; the folder the fallback opened, if it did.
    std::optional<QString> reveal(const QString& path, const QDBusConnection& connection) {
        std::optional<QString> opened;
        revealInFileManager(path, connection, [&](const QString& folder) { opened = folder; });
        EXPECT_TRUE(QTest::qWaitFor(settled, 15000));
        QCoreApplication::processEvents(); // what was posted before it settled
        return opened;
    }

    PrivateBus bus;
};

TEST_F(RevealInFileManagerTest, TheFileManagerIsAskedToShowTheFileByItsEncodedURI) {
    FakeFileManager fileManager;
    serve(fileManager);

    const std::optional<QString> opened =
        reveal(QStringLiteral("/tmp/Exports/Demo App #1.dmg"), connect(QStringLiteral("reveal-test-app")));

    ASSERT_EQ(fileManager.calls.size(), 1);
    const QDBusMessage call = fileManager.calls.first();
    EXPECT_EQ(call.interface(), kFileManager);
    EXPECT_EQ(call.member(), QStringLiteral("ShowItems"));
    EXPECT_EQ(
        call.arguments(),
        (QVariantList{QStringList{QStringLiteral("file:///tmp/Exports/Demo%20App%20%231.dmg")}, QString()}));
    EXPECT_EQ(opened, std::nullopt) << "the folder opens only when no file manager showed the file";
}

TEST_F(RevealInFileManagerTest, WithoutAFileManagerThatAnswersTheFolderOpensInstead) {
    enum class Bus { withoutFileManager, withFailingFileManager, disconnected };
    for (const Bus kind : {Bus::withoutFileManager, Bus::withFailingFileManager, Bus::disconnected}) {
        FakeFileManager fileManager;
        fileManager.failing = true;
        if (kind == Bus::withFailingFileManager)
            serve(fileManager);
        const QDBusConnection connection =
            kind == Bus::disconnected
                ? QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                QStringLiteral("reveal-test-app"))
                : connect(QStringLiteral("reveal-test-app"));

        EXPECT_EQ(reveal(QStringLiteral("/tmp/Exports/Demo.dmg"), connection), QStringLiteral("/tmp/Exports"))
            << "case " << int(kind);
        disconnect();
    }
}

} // namespace
} // namespace vantle::platform::desktop
