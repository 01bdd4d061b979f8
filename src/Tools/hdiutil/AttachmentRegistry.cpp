#include "Tools/hdiutil/AttachmentRegistry.h"

#include "Platform/Localization.h"
#include "Platform/UserFolders.h"
#include "Tools/hdiutil/MountFolder.h"
#include "Tools/hdiutil/ToolOutput.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <sys/statvfs.h>

namespace vantle::hdiutil {

namespace {

constexpr int kLockTimeoutMs = 30000;
constexpr int kLockRetryMs = 20;

bool processAlive(qint64 pid) {
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// Whether the disk that holds `folder` (or would, were it made) has no room left.
bool diskFull(const QString& folder) {
    QString existing = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    while (!QFileInfo(existing).isDir() && existing != QLatin1String("/"))
        existing = QFileInfo(existing).absolutePath();
    struct statvfs status {};
    return ::statvfs(QFile::encodeName(existing).constData(), &status) == 0 &&
           (status.f_bavail == 0 || status.f_favail == 0);
}

QString unusable(const QString& folder, const QString& otherwise) {
    if (diskFull(folder))
        return localized("The disk holding the attachment registry \"%1\" is full.").arg(folder);
    return otherwise.arg(folder);
}

// Holds the registry's lock for one change; QLockFile notices a lock left by a dead process.
// Only a lock another process holds is waited for: one that cannot be made is said at once.
class RegistryLock {
public:
    explicit RegistryLock(const QString& folder) : m_lock(folder + QStringLiteral("/.lock")) {
        if (!QDir().mkpath(folder))
            throw CommandError(unusable(folder, localized("Cannot create the attachment registry \"%1\".")));
        QElapsedTimer waited;
        waited.start();
        while (!m_lock.tryLock(0)) {
            if (m_lock.error() != QLockFile::LockFailedError || diskFull(folder))
                throw CommandError(
                    unusable(folder, localized("Cannot lock the attachment registry \"%1\".")));
            if (waited.elapsed() >= kLockTimeoutMs)
                throw CommandError(localized("The attachment registry \"%1\" stays locked.").arg(folder));
            QThread::msleep(kLockRetryMs);
        }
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
    const QString state = o.value(QStringLiteral("state")).toString();
    a.state = state == QLatin1String("attached")       ? Attachment::State::Attached
              : state == QLatin1String("written back") ? Attachment::State::WrittenBack
                                                       : Attachment::State::Attaching;
    a.ownerPID = qint64(o.value(QStringLiteral("ownerPid")).toDouble());
    a.ownerStartTime = o.value(QStringLiteral("ownerStartTime")).toString().toULongLong();
    a.requester.pid = qint64(o.value(QStringLiteral("requesterPid")).toDouble());
    a.ownerBootID = o.value(QStringLiteral("ownerBootId")).toString();
    a.requester.startTime = o.value(QStringLiteral("requesterStartTime")).toString().toULongLong();
    a.requester.bootID = o.value(QStringLiteral("requesterBootId")).toString();
    a.treeFingerprint = o.value(QStringLiteral("treeFingerprint")).toString().toLatin1();
    a.created = QDateTime::fromString(o.value(QStringLiteral("created")).toString(), Qt::ISODateWithMs);
    return a;
}

} // namespace

bool Attachment::attacherRuns() const {
    return ownerStartTime != 0 ? platform::ProcessOwner{ownerPID, ownerStartTime, ownerBootID}.isRunning()
                               : processAlive(ownerPID);
}

bool Attachment::isStale() const {
    if (state == State::Attaching && !attacherRuns())
        return true;
    return requester.pid > 0 && !requester.isRunning();
}

bool Attachment::holdsChanges() const {
    return !readOnly && state == State::Attached && QFileInfo::exists(image);
}

AttachmentRegistry::AttachmentRegistry()
    : AttachmentRegistry(platform::UserFolders::stateHome() + QStringLiteral("/Vantle/hdiutil/attachments")) {
}

AttachmentRegistry::AttachmentRegistry(const QString& folder) : m_folder(folder) {}

QString AttachmentRegistry::canonical(const QString& path) {
    const QFileInfo info(path);
    const QString resolved = info.canonicalFilePath();
    return resolved.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : resolved;
}

QString AttachmentRegistry::recordPath(const QString& mountPoint) const {
    const QByteArray key =
        QCryptographicHash::hash(canonical(mountPoint).toUtf8(), QCryptographicHash::Sha256).toHex();
    return m_folder + QLatin1Char('/') + QString::fromLatin1(key.left(32)) + QStringLiteral(".json");
}

void AttachmentRegistry::write(const Attachment& a) const {
    QJsonObject o;
    o.insert(QStringLiteral("image"), a.image);
    o.insert(QStringLiteral("mountPoint"), a.mountPoint);
    o.insert(QStringLiteral("readOnly"), a.readOnly);
    o.insert(QStringLiteral("state"), a.state == Attachment::State::Attached ? QStringLiteral("attached")
                                      : a.state == Attachment::State::WrittenBack
                                          ? QStringLiteral("written back")
                                          : QStringLiteral("attaching"));
    o.insert(QStringLiteral("ownerPid"), double(a.ownerPID));
    // Start times count clock ticks since boot and may pass what a JSON number holds exactly.
    o.insert(QStringLiteral("ownerStartTime"), QString::number(a.ownerStartTime));
    o.insert(QStringLiteral("requesterPid"), double(a.requester.pid));
    o.insert(QStringLiteral("ownerBootId"), a.ownerBootID);
    o.insert(QStringLiteral("requesterStartTime"), QString::number(a.requester.startTime));
    o.insert(QStringLiteral("requesterBootId"), a.requester.bootID);
    if (!a.treeFingerprint.isEmpty())
        o.insert(QStringLiteral("treeFingerprint"), QString::fromLatin1(a.treeFingerprint));
    o.insert(QStringLiteral("created"), a.created.toString(Qt::ISODateWithMs));
    QSaveFile file(recordPath(a.mountPoint));
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(o).toJson()) < 0 || !file.commit())
        throw CommandError(unusable(m_folder, localized("Cannot record the attachment in \"%1\".")));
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
        const bool stale = existing.isStale();
        if (stale && !existing.holdsChanges()) {
            QFile::remove(recordPath(existing.mountPoint));
            continue;
        }
        // Its changes are written back by "detach" alone; until then nothing may take its place.
        if (stale && (existing.mountPoint == attachment.mountPoint || existing.image == attachment.image))
            throw CommandError(localized("\"%1\" still holds changes to \"%2\" that were never written back; "
                                         "\"hdiutil detach %1\" writes them back.")
                                   .arg(existing.mountPoint, existing.image));
        if (existing.mountPoint == attachment.mountPoint)
            throw CommandError(localized("\"%1\" is already the mount point of \"%2\".")
                                   .arg(existing.mountPoint, existing.image));
        if (existing.image == attachment.image && (!existing.readOnly || !attachment.readOnly))
            throw CommandError(
                localized("\"%1\" is already attached at \"%2\".").arg(existing.image, existing.mountPoint));
    }
    if (!attachment.created.isValid())
        attachment.created = QDateTime::currentDateTimeUtc();
    write(attachment);
}

void AttachmentRegistry::setState(const QString& mountPoint, Attachment::State state,
                                  const QByteArray* treeFingerprint) {
    RegistryLock lock(m_folder);
    auto attachment = find(mountPoint);
    if (!attachment)
        throw CommandError(localized("\"%1\" is not attached.").arg(mountPoint));
    attachment->state = state;
    if (treeFingerprint)
        attachment->treeFingerprint = *treeFingerprint;
    write(*attachment);
}

void AttachmentRegistry::markAttached(const QString& mountPoint, const QByteArray& treeFingerprint) {
    setState(mountPoint, Attachment::State::Attached, &treeFingerprint);
}

void AttachmentRegistry::markWrittenBack(const QString& mountPoint) {
    setState(mountPoint, Attachment::State::WrittenBack, nullptr);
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

void AttachmentRegistry::removeUnfinishedRecords() {
    if (!QFileInfo::exists(m_folder))
        return;
    const QDir folder(m_folder);
    const auto unfinished = [&folder] {
        QStringList names;
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (!name.endsWith(QLatin1String(".json")) && name != QLatin1String(".lock"))
                names.append(name);
        }
        return names;
    };
    // Nearly every start finds nothing: the lock is taken only when something may go, so a tool
    // starting beside another's change (an attach syncing its record) does not wait for it.
    if (unfinished().isEmpty())
        return;
    RegistryLock lock(m_folder);
    for (const QString& name : unfinished())
        QFile::remove(folder.filePath(name));
}

std::vector<Attachment> AttachmentRegistry::endStale() {
    std::vector<Attachment> candidates;
    for (const Attachment& attachment : readAll()) {
        if (attachment.isStale() && !attachment.holdsChanges())
            candidates.push_back(attachment);
    }
    std::vector<Attachment> ended;
    for (const Attachment& attachment : candidates) {
        // Emptied outside the lock: a copy of an app takes long to remove, and other tools wait.
        // A folder that cannot be emptied keeps its record for "detach -force".
        if (!MountFolder::empty(attachment.mountPoint))
            continue;
        if (MountFolder::isChosenByTool(attachment.mountPoint))
            QDir().rmdir(attachment.mountPoint);
        RegistryLock lock(m_folder);
        // Someone may have claimed the mount point meanwhile: only the record emptied goes.
        if (find(attachment.mountPoint) == attachment) {
            QFile::remove(recordPath(attachment.mountPoint));
            ended.push_back(attachment);
        }
    }
    return ended;
}

} // namespace vantle::hdiutil
