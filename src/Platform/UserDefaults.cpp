#include "Platform/UserDefaults.h"

#include "Platform/Localization.h"
#include "Platform/SyncedWrite.h"
#include "Platform/UserFolders.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace vantle::platform {

namespace {

// Tells every UserDefaults in the process about a change, so two objects over the same file
// stay in step. QSettings itself notifies no one.
class ChangeHub : public QObject {
    Q_OBJECT
public:
    static ChangeHub& instance() {
        static ChangeHub hub;
        return hub;
    }
Q_SIGNALS:
    void changed(const QString& filePath, const QString& key);
};

const QHash<QString, QVariant>& documentedDefaults() {
    using namespace UserDefaultKeys;
    static const QHash<QString, QVariant> defaults{
        {appearance, QStringLiteral("system")},
        {defaultTemplate, QStringLiteral("builtin.default")},
        {defaultDestination, QString()},
        {defaultCompression, QStringLiteral("UDZO")},
        {canvasShowGrid, false},
        {canvasSnapping, true},
        {canvasGridSize, 10.0},
        {notaryKeychainProfile, QString()},
        {defaultSigningIdentity, QString()},
        {keepWorkFolderOnFailure, false},
        {setupAssistantCompleted, false},
        {hasLaunchedBefore, false},
        {recentProjectPaths, QStringList()},
        {lastAppFolder, QString()},
        {lastProjectFolder, QString()},
        {lastPictureFolder, QString()},
        {lastDiskImageFolder, QString()},
    };
    return defaults;
}

// Ini files keep every scalar as text: bring a stored value back to the type of its default.
QVariant convertedLike(const QVariant& stored, const QVariant& fallback) {
    if (!fallback.isValid() || !stored.isValid())
        return stored.isValid() ? stored : fallback;
    if (fallback.metaType().id() == QMetaType::QStringList) {
        if (stored.metaType().id() == QMetaType::QString)
            return QStringList{stored.toString()};
        return stored.toStringList();
    }
    if (fallback.metaType().id() == QMetaType::Bool && stored.metaType().id() == QMetaType::QString) {
        const QString text = stored.toString().trimmed().toLower();
        if (text == QLatin1String("true") || text == QLatin1String("1"))
            return true;
        if (text == QLatin1String("false") || text == QLatin1String("0"))
            return false;
        return fallback;
    }
    QVariant converted = stored;
    if (!converted.convert(fallback.metaType()))
        return fallback;
    return converted;
}

// What stopped a write: an errno (0 when nothing is known), and whether the file itself refused
// rather than its folder.
struct WriteCause {
    int error = 0;
    bool fileItself = false;
};

// QSettings says only that it could not write the file. It writes a new file beside it and puts
// that in place, so writing as much into the folder tells why: the error of that, or 0 when
// the folder takes it now.
WriteCause whyNotWritten(const QString& filePath) {
    const QFileInfo info(filePath);
    // QSettings does not replace a file it may not write (not permitted, or locked against changes).
    if (info.exists() &&
        ::faccessat(AT_FDCWD, QFile::encodeName(filePath).constData(), W_OK, AT_EACCESS) != 0)
        return {errno, true};
    QByteArray probe =
        QFile::encodeName(info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0)
        return {errno, false};
    // As many bytes as the file holds, and room for the change.
    const int error = SyncedWrite::writeSyncAndClose(fd, QByteArray(qsizetype(info.size()) + 4096, '\n'));
    ::unlink(probe.constData());
    return {error, false};
}

QString tryAgain(const WriteCause& cause) {
    const QString advice = settingsWriteAdvice(cause.error, cause.fileItself);
    return advice.isEmpty() ? localized("Try again.") : localized("%1, then try again.").arg(advice);
}

QString notSavedMessage(const QString& filePath, const WriteCause& cause) {
    if (cause.error == 0)
        return localized("The change was not saved: \"%1\" could not be written. Try again.").arg(filePath);
    return localized("The change was not saved: \"%1\" could not be written (%2). %3")
        .arg(filePath, QString::fromLocal8Bit(std::strerror(cause.error)), tryAgain(cause));
}

// A damaged file is never written over: the change waits until it can be set aside.
QString notSetAsideMessage(const QString& filePath, const WriteCause& cause) {
    return localized("The change was not saved: \"%1\" could not be read whole, and it could not be set "
                     "aside to save a whole file in its place (%2). %3")
        .arg(filePath, QString::fromLocal8Bit(std::strerror(cause.error)), tryAgain(cause));
}

} // namespace

UserDefaults& UserDefaults::standard() {
    static UserDefaults defaults(standardFilePath());
    return defaults;
}

QString UserDefaults::standardFilePath() {
    return UserFolders::configHome() + QStringLiteral("/Vantle/Vantle.conf");
}

UserDefaults::UserDefaults(const QString& filePath, QObject* parent) : QObject(parent), m_file(filePath) {
    connect(&ChangeHub::instance(), &ChangeHub::changed, this,
            [this](const QString& path, const QString& key) {
                if (path != m_file.path())
                    return;
                // Written through another object: the file is whole now.
                if (m_file.repairError() != 0)
                    m_file.reopen();
                else
                    m_file.settings().sync();
                Q_EMIT changed(key);
            });
}

UserDefaults::~UserDefaults() = default;

QString UserDefaults::filePath() const {
    return m_file.path();
}

QVariant UserDefaults::defaultValue(const QString& key) {
    const auto& defaults = documentedDefaults();
    if (auto it = defaults.constFind(key); it != defaults.constEnd())
        return *it;
    if (key.startsWith(QLatin1String(UserDefaultKeys::inspectorCollapsedPrefix)))
        return false;
    return {};
}

QVariant UserDefaults::value(const QString& key) const {
    const QVariant fallback = defaultValue(key);
    if (!m_file.settings().contains(key))
        return fallback;
    return convertedLike(m_file.settings().value(key), fallback);
}

bool UserDefaults::contains(const QString& key) const {
    return m_file.settings().contains(key);
}

void UserDefaults::setValue(const QString& key, const QVariant& newValue) {
    if (!mayChange(key))
        return;
    renewAfterError();
    const QVariant before = value(key);
    const std::optional<QVariant> stored = storedValue(key);
    m_file.settings().setValue(key, newValue);
    store(key, before, stored);
}

void UserDefaults::remove(const QString& key) {
    if (!m_file.settings().contains(key) || !mayChange(key))
        return;
    renewAfterError();
    const QVariant before = value(key);
    const std::optional<QVariant> stored = storedValue(key);
    m_file.settings().remove(key);
    store(key, before, stored);
}

bool UserDefaults::mayChange(const QString& key) {
    const QString setAsideBefore = m_file.setAsidePath();
    if (m_file.mayWrite()) {
        if (m_file.setAsidePath() != setAsideBefore)
            Q_EMIT fileSetAside(m_file.setAsidePath());
        return true;
    }
    // What shows the key reads it again, as after any change that was not kept.
    announce(key);
    Q_EMIT writeFailed(
        notSetAsideMessage(m_file.path(), {m_file.repairError(), m_file.repairRefusedByTheFile()}));
    return false;
}

void UserDefaults::renewAfterError() {
    // QSettings keeps the first error it met for good: after a write that failed (or a sync of
    // another instance's change that did), a write that works would still read as failed. What
    // it read and what waits to be written belong to the file, shared by every QSettings on it.
    if (m_file.settings().status() != QSettings::NoError)
        m_file.reopen();
}

std::optional<QVariant> UserDefaults::storedValue(const QString& key) const {
    return m_file.settings().contains(key) ? std::optional<QVariant>(m_file.settings().value(key))
                                           : std::nullopt;
}

void UserDefaults::store(const QString& key, const QVariant& before, const std::optional<QVariant>& stored) {
    m_file.settings().sync();
    if (m_file.settings().status() == QSettings::NoError) {
        if (value(key) != before)
            announce(key);
        return;
    }
    // QSettings writes through a temporary file put in place whole, so the file still holds what
    // was stored before. The change stays pending in QSettings (shared by every instance on the
    // file) and would be written by the next change: it is taken back, so it is neither shown as
    // made nor written later.
    if (stored)
        m_file.settings().setValue(key, *stored);
    else
        m_file.settings().remove(key);
    announce(key);
    Q_EMIT writeFailed(notSavedMessage(m_file.path(), whyNotWritten(m_file.path())));
}

void UserDefaults::toggle(const QString& key) {
    setValue(key, !boolValue(key));
}

QString UserDefaults::stringValue(const QString& key) const {
    return value(key).toString();
}

bool UserDefaults::boolValue(const QString& key) const {
    return value(key).toBool();
}

double UserDefaults::doubleValue(const QString& key) const {
    return value(key).toDouble();
}

QStringList UserDefaults::stringListValue(const QString& key) const {
    return value(key).toStringList();
}

void UserDefaults::announce(const QString& key) {
    // The hub reaches this object too, so every listener hears the change exactly once.
    Q_EMIT ChangeHub::instance().changed(m_file.path(), key);
}

} // namespace vantle::platform

#include "UserDefaults.moc"
