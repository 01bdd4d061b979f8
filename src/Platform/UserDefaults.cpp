#include "Platform/UserDefaults.h"

#include "Platform/DamagedFileAside.h"
#include "Platform/FileDescriptor.h"
#include "Platform/Localization.h"
#include "Platform/SettingsFileLines.h"
#include "Platform/UserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdlib>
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

// The lines of the file when it is there and is not whole: damaged, cut short, or not readable
// at all (then it has no lines that can be read).
std::optional<SettingsFileLines> damagedFileLines(const QString& filePath) {
    const QFileInfo info(filePath);
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return SettingsFileLines{false, {}};
    const QByteArray contents = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return SettingsFileLines{false, {}};
    SettingsFileLines lines = SettingsFileLines::of(contents);
    if (lines.whole)
        return std::nullopt;
    return lines;
}

// The documented settings the lines hold, as QSettings reads them (its own escapes, lists and
// typed values): read from a file of those lines alone.
QList<std::pair<QString, QVariant>> documentedSettingsIn(const QByteArray& lines) {
    QList<std::pair<QString, QVariant>> settings;
    QTemporaryFile file;
    if (lines.isEmpty() || !file.open() || file.write(lines) != lines.size() || !file.flush())
        return settings;
    file.close();
    const QSettings readable(file.fileName(), QSettings::IniFormat);
    for (const QString& key : readable.allKeys()) {
        if (UserDefaults::defaultValue(key).isValid())
            settings.append({key, readable.value(key)});
    }
    return settings;
}

// QSettings says only that it could not write the file. It writes a new file beside it and puts
// that in place, so writing as much into the folder tells why: the error of that, or 0 when
// the folder takes it now.
int whyNotWritten(const QString& filePath) {
    const QFileInfo info(filePath);
    if (info.exists() && !info.isWritable())
        return EACCES; // QSettings does not replace a file it may not write
    QByteArray probe =
        QFile::encodeName(info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    FileDescriptor fd(::mkostemp(probe.data(), O_CLOEXEC));
    if (!fd.isOpen())
        return errno;
    // As many bytes as the file holds, and room for the change.
    const QByteArray bytes(qsizetype(info.size()) + 4096, '\n');
    int error = 0;
    qsizetype written = 0;
    while (error == 0 && written < bytes.size()) {
        const ssize_t result = ::write(fd.get(), bytes.constData() + written, size_t(bytes.size() - written));
        if (result > 0)
            written += result;
        else if (result == 0)
            error = ENOSPC;
        else if (errno != EINTR)
            error = errno;
    }
    if (error == 0 && ::fsync(fd.get()) != 0)
        error = errno;
    if (!fd.close() && error == 0)
        error = errno;
    ::unlink(probe.constData());
    return error;
}

QString notSavedMessage(const QString& filePath, int cause) {
    if (cause == 0)
        return localized("The change was not saved: \"%1\" could not be written. Try again.").arg(filePath);
    QString advice = localized("Try again.");
    if (cause == ENOSPC || cause == EDQUOT || cause == EFBIG)
        advice = localized("Make room on the disk, then try again.");
    else if (cause == EACCES || cause == EPERM || cause == EROFS)
        advice = localized("Check that its folder can be written to, then try again.");
    return localized("The change was not saved: \"%1\" could not be written (%2). %3")
        .arg(filePath, QString::fromLocal8Bit(std::strerror(cause)), advice);
}

} // namespace

UserDefaults& UserDefaults::standard() {
    static UserDefaults defaults(standardFilePath());
    return defaults;
}

QString UserDefaults::standardFilePath() {
    return UserFolders::configHome() + QStringLiteral("/Vantle/Vantle.conf");
}

UserDefaults::UserDefaults(const QString& filePath, QObject* parent) : QObject(parent) {
    // QSettings keeps what it could parse and writes only that back at the first change, and
    // makes no sense of anything below a damaged line: a damaged file, or one that cannot be read
    // whole, is set aside first, and every setting that can be read from it goes into the new one.
    if (const std::optional<SettingsFileLines> lines = damagedFileLines(filePath)) {
        const QList<std::pair<QString, QVariant>> readable = documentedSettingsIn(lines->readable);
        m_setAsidePath = setDamagedFileAside(filePath);
        if (!m_setAsidePath.isEmpty()) {
            QSettings fresh(filePath, QSettings::IniFormat);
            for (const auto& [key, value] : readable)
                fresh.setValue(key, value);
            fresh.sync();
        }
    }
    m_settings = std::make_unique<QSettings>(filePath, QSettings::IniFormat);
    connect(&ChangeHub::instance(), &ChangeHub::changed, this,
            [this](const QString& path, const QString& key) {
                if (path == m_settings->fileName()) {
                    m_settings->sync();
                    Q_EMIT changed(key);
                }
            });
}

UserDefaults::~UserDefaults() = default;

QString UserDefaults::filePath() const {
    return m_settings->fileName();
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
    if (!m_settings->contains(key))
        return fallback;
    return convertedLike(m_settings->value(key), fallback);
}

bool UserDefaults::contains(const QString& key) const {
    return m_settings->contains(key);
}

void UserDefaults::setValue(const QString& key, const QVariant& newValue) {
    renewAfterError();
    const QVariant before = value(key);
    const std::optional<QVariant> stored = storedValue(key);
    m_settings->setValue(key, newValue);
    store(key, before, stored);
}

void UserDefaults::remove(const QString& key) {
    if (!m_settings->contains(key))
        return;
    renewAfterError();
    const QVariant before = value(key);
    const std::optional<QVariant> stored = storedValue(key);
    m_settings->remove(key);
    store(key, before, stored);
}

void UserDefaults::renewAfterError() {
    // QSettings keeps the first error it met for good: after a write that failed (or a sync of
    // another instance's change that did), a write that works would still read as failed. What
    // it read and what waits to be written belong to the file, shared by every QSettings on it.
    if (m_settings->status() != QSettings::NoError)
        m_settings = std::make_unique<QSettings>(m_settings->fileName(), QSettings::IniFormat);
}

std::optional<QVariant> UserDefaults::storedValue(const QString& key) const {
    return m_settings->contains(key) ? std::optional<QVariant>(m_settings->value(key)) : std::nullopt;
}

void UserDefaults::store(const QString& key, const QVariant& before, const std::optional<QVariant>& stored) {
    m_settings->sync();
    if (m_settings->status() == QSettings::NoError) {
        if (value(key) != before)
            announce(key);
        return;
    }
    // QSettings writes through a temporary file put in place whole, so the file still holds what
    // was stored before. The change stays pending in QSettings (shared by every instance on the
    // file) and would be written by the next change: it is taken back, so it is neither shown as
    // made nor written later.
    if (stored)
        m_settings->setValue(key, *stored);
    else
        m_settings->remove(key);
    announce(key);
    Q_EMIT writeFailed(notSavedMessage(m_settings->fileName(), whyNotWritten(m_settings->fileName())));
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
    Q_EMIT ChangeHub::instance().changed(m_settings->fileName(), key);
}

} // namespace vantle::platform

#include "UserDefaults.moc"
