#include "Platform/Desktop/RevealInFileManager.h"

#include "Platform/GUIThread.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace vantle::platform::desktop {

namespace {

// Long enough for a file manager started by D-Bus activation to come up, short enough that a
// hung one still leads to the folder.
constexpr int kReplyTimeout = 10'000;

} // namespace

void revealInFileManager(const QString& path, const QDBusConnection& bus, FolderOpener openFolder) {
    const QFileInfo file(path);
    const QString folder = file.absolutePath();
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // URIs in their encoded form: a file manager reads "file:///Demo App #1.dmg" as a name cut at
    // the "#". The startup id stays empty: the application holds no activation token to hand on.
    call << QStringList{QString::fromLatin1(QUrl::fromLocalFile(file.absoluteFilePath()).toEncoded())}
         << QString();
    // Without a connection no call is made and no answer would ever come.
    if (!bus.isConnected()) {
        if (openFolder)
            postToGUIThread([folder, openFolder = std::move(openFolder)] { openFolder(folder); });
        return;
    }
    auto* watcher =
        new QDBusPendingCallWatcher(bus.asyncCall(call, kReplyTimeout), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [folder, openFolder = std::move(openFolder)](QDBusPendingCallWatcher* finished) {
                         if (finished->isError() && openFolder)
                             openFolder(folder);
                         finished->deleteLater();
                     });
}

void revealInFileManager(const QString& path) {
    revealInFileManager(path, QDBusConnection::sessionBus(), [](const QString& folder) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    });
}

} // namespace vantle::platform::desktop
