#include "Tools/xcrun/NotaryProfileStore.h"

#include "Persistence/RegularFile.h"
#include "Platform/Localization.h"
#include "Platform/UserFolders.h"
#include "Tools/xcrun/NotaryError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantle::xcrun::NotaryProfileStore {

namespace {

constexpr qint64 kLargestProfileFile = 64 << 10;

NotaryError cannotWrite(const QString& path) {
    return NotaryError(localized("the profile could not be stored in %1: %2")
                           .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
}

// The rule of docs/tools.md, the same the application checks before it runs the tool: letters,
// digits, blanks, dots, hyphens and underscores, at most 64, beginning with a letter or digit.
void requirePlainName(const QString& profile) {
    static const QRegularExpression kPlain(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9][A-Za-z0-9 ._-]{0,63}")));
    if (!kPlain.match(profile).hasMatch())
        throw NotaryError(localized("\"%1\" is not a plain profile name: use letters, digits, blanks, dots, "
                                    "hyphens and underscores, beginning with a letter or digit")
                              .arg(profile));
}

// Makes the missing folders of `path`, each 0700 as a private store's parents should be.
void makePrivateParents(const QString& path) {
    const QString parent = QFileInfo(path).path();
    if (parent == path || QFileInfo::exists(parent))
        return;
    makePrivateParents(parent);
    if (::mkdir(QFile::encodeName(parent).constData(), 0700) != 0 && errno != EEXIST)
        throw cannotWrite(parent);
}

// The store and its parents are made 0700; the store itself must be a real folder of ours.
QString privateFolder() {
    const QString path = folder();
    makePrivateParents(path);
    const QByteArray encoded = QFile::encodeName(path);
    if (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST)
        throw cannotWrite(path);
    struct stat status {};
    if (::lstat(encoded.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::getuid())
        throw NotaryError(localized("%1 is not a folder of this user's; no profile was stored").arg(path));
    if ((status.st_mode & 0777) != 0700 && ::chmod(encoded.constData(), 0700) != 0)
        throw cannotWrite(path);
    return path;
}

// Blocks SIGTERM and SIGINT (Cancel in the credentials sheet) while a profile is written, so one
// arriving after the service's answer cannot leave half a store; pending() tells whether one came.
class CancelHeld {
public:
    CancelHeld() {
        sigemptyset(&m_cancel);
        sigaddset(&m_cancel, SIGTERM);
        sigaddset(&m_cancel, SIGINT);
        ::sigprocmask(SIG_BLOCK, &m_cancel, &m_before);
    }
    ~CancelHeld() { ::sigprocmask(SIG_SETMASK, &m_before, nullptr); }
    CancelHeld(const CancelHeld&) = delete;
    CancelHeld& operator=(const CancelHeld&) = delete;

    bool pending() const {
        sigset_t waiting;
        sigemptyset(&waiting);
        return ::sigpending(&waiting) == 0 &&
               (sigismember(&waiting, SIGTERM) == 1 || sigismember(&waiting, SIGINT) == 1);
    }

private:
    sigset_t m_cancel{};
    sigset_t m_before{};
};

// A private file written whole beside its final name and renamed over it, unless the store was
// cancelled meanwhile.
void writePrivateFile(const QString& path, const QByteArray& bytes, const CancelHeld& cancel) {
    const QByteArray temporary = QFile::encodeName(path + QStringLiteral(".new"));
    ::unlink(temporary.constData());
    const int descriptor = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0)
        throw cannotWrite(path);
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t count =
            ::write(descriptor, bytes.constData() + written, size_t(bytes.size() - written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        written += count;
    }
    const bool complete = written == bytes.size() && ::fsync(descriptor) == 0;
    ::close(descriptor);
    if (complete && cancel.pending()) {
        ::unlink(temporary.constData());
        throw NotaryError(localized("cancelled; no profile was stored"));
    }
    if (!complete || ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        const NotaryError error = cannotWrite(path);
        ::unlink(temporary.constData());
        throw error;
    }
}

} // namespace

QString folder() {
    return platform::UserFolders::applicationSupport() + QStringLiteral("/Vantle/NotaryProfiles");
}

void store(const QString& profile, const APIKey& key) {
    requirePlainName(profile);
    const CancelHeld cancel;
    const QDir store(privateFolder());
    // One file holds the whole profile, so a rename makes it whole or leaves the old one whole.
    QJsonObject settings{{QStringLiteral("keyID"), key.keyID()},
                         {QStringLiteral("privateKey"), QString::fromLatin1(key.pem())}};
    if (key.issuer())
        settings.insert(QStringLiteral("issuer"), *key.issuer());
    writePrivateFile(store.filePath(profile + QStringLiteral(".json")),
                     QJsonDocument(settings).toJson(QJsonDocument::Indented), cancel);
    // The key of a profile stored in the earlier two-file form is now in the file above.
    ::unlink(QFile::encodeName(store.filePath(profile + QStringLiteral(".p8"))).constData());
}

APIKey load(const QString& profile) {
    requirePlainName(profile);
    const QDir store(folder());
    const std::optional<QByteArray> settingsBytes =
        RegularFile::read(store.filePath(profile + QStringLiteral(".json")), kLargestProfileFile);
    const QJsonObject settings =
        settingsBytes ? QJsonDocument::fromJson(*settingsBytes).object() : QJsonObject();
    // Profiles stored before the key moved into the settings keep it beside them as "<profile>.p8".
    const QJsonValue storedKey = settings.value(QLatin1String("privateKey"));
    const std::optional<QByteArray> pem =
        storedKey.isString()
            ? std::optional<QByteArray>(storedKey.toString().toLatin1())
            : RegularFile::read(store.filePath(profile + QStringLiteral(".p8")), kLargestProfileFile);
    if (!settingsBytes || !pem)
        throw NotaryError(localized("no credentials are stored for the profile \"%1\"; store them first "
                                    "with \"xcrun notarytool store-credentials\"")
                              .arg(profile));
    const QJsonValue issuer = settings.value(QLatin1String("issuer"));
    return APIKey::load(*pem, settings.value(QLatin1String("keyID")).toString(),
                        issuer.isString() ? std::optional<QString>(issuer.toString()) : std::nullopt);
}

} // namespace vantle::xcrun::NotaryProfileStore
