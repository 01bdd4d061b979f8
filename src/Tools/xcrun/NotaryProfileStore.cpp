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

// The store and its parents are made 0700; the store itself must be a real folder of ours.
QString privateFolder() {
    const QString path = folder();
    QDir().mkpath(QFileInfo(path).path());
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

// A private file written whole beside its final name and renamed over it.
void writePrivateFile(const QString& path, const QByteArray& bytes) {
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
    const QDir store(privateFolder());
    QJsonObject settings{{QStringLiteral("keyID"), key.keyID()}};
    if (key.issuer())
        settings.insert(QStringLiteral("issuer"), *key.issuer());
    writePrivateFile(store.filePath(profile + QStringLiteral(".p8")), key.pem());
    writePrivateFile(store.filePath(profile + QStringLiteral(".json")),
                     QJsonDocument(settings).toJson(QJsonDocument::Indented));
}

APIKey load(const QString& profile) {
    requirePlainName(profile);
    const QDir store(folder());
    const std::optional<QByteArray> settingsBytes =
        RegularFile::read(store.filePath(profile + QStringLiteral(".json")), kLargestProfileFile);
    const std::optional<QByteArray> pem =
        RegularFile::read(store.filePath(profile + QStringLiteral(".p8")), kLargestProfileFile);
    if (!settingsBytes || !pem)
        throw NotaryError(localized("no credentials are stored for the profile \"%1\"; store them first "
                                    "with \"xcrun notarytool store-credentials\"")
                              .arg(profile));
    const QJsonObject settings = QJsonDocument::fromJson(*settingsBytes).object();
    const QJsonValue issuer = settings.value(QLatin1String("issuer"));
    return APIKey::load(*pem, settings.value(QLatin1String("keyID")).toString(),
                        issuer.isString() ? std::optional<QString>(issuer.toString()) : std::nullopt);
}

} // namespace vantle::xcrun::NotaryProfileStore
