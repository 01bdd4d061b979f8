#include "Tools/hdiutil/AttachmentRegistry.h"

#include "Platform/Localization.h"
#include "Platform/UserFolders.h"
#include "Tools/hdiutil/ToolOutput.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>

#include <cerrno>
#include <csignal>

namespace vantle::hdiutil {

namespace {

constexpr int kLockTimeoutMs = 30000;

bool processAlive(qint64 pid) {
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// Holds the registry's lock for one change; QLockFile notices a lock left by a dead process.
class RegistryLock {
public:
    explicit RegistryLock(const QString& folder) : m_lock(folder + QStringLiteral("/.lock")) {
        if (!QDir().mkpath(folder))
            throw CommandError(localized("Cannot create the attachment registry \"%1\".").arg(folder));
        if (!m_lock.tryLock(kLockTimeoutMs))
            throw CommandError(localized("The attachment registry \"%1\" stays locked.").arg(folder));
    }

private:
    QLockFile m_lock;
};

std::optional<Attachment> decode(const QByteArray& bytes) {
    const QJsonObject o = QJsonDocument::fromJson(bytes).object();
    if (!o.value(QStringLiteral("mountPoint")).isString() || !o.value(QStringLiteral("image")).isString())
        return std::nullopt;
    Attachment a;
    a.image = o.value(QStringLiteral("image")).toString();
    a.mountPoint = o.value(QStringLiteral("mountPoint")).toString();
    a.readOnly = o.value(QStringLiteral("readOnly")).toBool(true);
    a.state = o.value(QStringLiteral("state")).toString() == QLatin1String("attached") ? Attachment::State::Attached
                                                                                       : Attachment::State::Attaching;
    a.ownerPid = qint64(o.value(QStringLiteral("ownerPid")).toDouble());
    a.created = QDateTime::fromString(o.value(QStringLiteral("created")).toString(), Qt::ISODateWithMs);
    return a;
}

} // namespace

AttachmentRegistry::AttachmentRegistry()
    : AttachmentRegistry(platform::UserFolders::stateHome() + QStringLiteral("/Vantle/hdiutil/attachments")) {}

AttachmentRegistry::AttachmentRegistry(const QString& folder) : m_folder(folder) {}

QString AttachmentRegistry::canonical(const QString& path) {
    const QFileInfo info(path);
    const QString resolved = info.canonicalFilePath();
    return resolved.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : resolved;
}

QString AttachmentRegistry::recordPath(const QString& mountPoint) const {
    const QByteArray key = QCryptographicHash::hash(canonical(mountPoint).toUtf8(), QCryptographicHash::Sha256).toHex();
    return m_folder + QLatin1Char('/') + QString::fromLatin1(key.left(32)) + QStringLiteral(".json");
}

void AttachmentRegistry::write(const Attachment& a) const {
    QJsonObject o;
    o.insert(QStringLiteral("image"), a.image);
    o.insert(QStringLiteral("mountPoint"), a.mountPoint);
    o.insert(QStringLiteral("readOnly"), a.readOnly);
    o.insert(QStringLiteral("state"), a.state == Attachment::State::Attached ? QStringLiteral("attached")
                                                                             : QStringLiteral("attaching"));
    o.insert(QStringLiteral("ownerPid"), double(a.ownerPid));
    o.insert(QStringLiteral("created"), a.created.toString(Qt::ISODateWithMs));
    QSaveFile file(recordPath(a.mountPoint));
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(o).toJson()) < 0 || !file.commit())
        throw CommandError(localized("Cannot record the attachment in \"%1\".").arg(m_folder));
}

std::vector<Attachment> AttachmentRegistry::readAll() const {
    std::vector<Attachment> attachments;
    const QStringList records = QDir(m_folder).entryList({QStringLiteral("*.json")}, QDir::Files);
    for (const QString& name : records) {
        QFile file(m_folder + QLatin1Char('/') + name);
        if (file.open(QIODevice::ReadOnly))
            if (auto a = decode(file.read(64 * 1024)))
                attachments.push_back(*a);
    }
    return attachments;
}

void AttachmentRegistry::claim(const Attachment& wanted) {
    RegistryLock lock(m_folder);
    Attachment attachment = wanted;
    attachment.image = canonical(wanted.image);
    attachment.mountPoint = canonical(wanted.mountPoint);
    for (const Attachment& existing : readAll()) {
        const bool stale = existing.state == Attachment::State::Attaching && !processAlive(existing.ownerPid);
        if (stale) {
            QFile::remove(recordPath(existing.mountPoint));
            continue;
        }
        if (existing.mountPoint == attachment.mountPoint)
            throw CommandError(localized("\"%1\" is already the mount point of \"%2\".").arg(existing.mountPoint, existing.image));
        if (existing.image == attachment.image && (!existing.readOnly || !attachment.readOnly))
            throw CommandError(localized("\"%1\" is already attached at \"%2\".").arg(existing.image, existing.mountPoint));
    }
    if (!attachment.created.isValid())
        attachment.created = QDateTime::currentDateTimeUtc();
    write(attachment);
}

void AttachmentRegistry::markAttached(const QString& mountPoint) {
    RegistryLock lock(m_folder);
    auto attachment = find(mountPoint);
    if (!attachment)
        throw CommandError(localized("\"%1\" is not attached.").arg(mountPoint));
    attachment->state = Attachment::State::Attached;
    write(*attachment);
}

std::optional<Attachment> AttachmentRegistry::find(const QString& mountPoint) const {
    QFile file(recordPath(mountPoint));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    auto attachment = decode(file.read(64 * 1024));
    if (attachment && attachment->mountPoint != canonical(mountPoint))
        return std::nullopt;
    return attachment;
}

std::vector<Attachment> AttachmentRegistry::all() const {
    return readAll();
}

void AttachmentRegistry::release(const QString& mountPoint) {
    RegistryLock lock(m_folder);
    QFile::remove(recordPath(mountPoint));
}

} // namespace vantle::hdiutil
