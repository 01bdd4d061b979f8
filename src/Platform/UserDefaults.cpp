#include "Platform/UserDefaults.h"

#include "Platform/DamagedFileAside.h"
#include "Platform/Localization.h"
#include "Platform/UserFolders.h"

#include <QDir>
#include <QHash>
#include <QSettings>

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

} // namespace

UserDefaults& UserDefaults::standard() {
    static UserDefaults defaults(standardFilePath());
    return defaults;
}

QString UserDefaults::standardFilePath() {
    return UserFolders::configHome() + QStringLiteral("/Vantle/Vantle.conf");
}

UserDefaults::UserDefaults(const QString& filePath, QObject* parent)
    : QObject(parent), m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat)) {
    // QSettings keeps what it could parse and writes only that back at the first change: the
    // damaged file is set aside whole, and the settings it could read go into the new one.
    if (m_settings->status() == QSettings::FormatError) {
        QList<std::pair<QString, QVariant>> readable;
        for (const QString& key : m_settings->allKeys()) {
            if (defaultValue(key).isValid())
                readable.append({key, m_settings->value(key)});
        }
        m_setAsidePath = setDamagedFileAside(filePath);
        if (!m_setAsidePath.isEmpty()) {
            m_settings = std::make_unique<QSettings>(filePath, QSettings::IniFormat);
            for (const auto& [key, value] : readable)
                m_settings->setValue(key, value);
            m_settings->sync();
        }
    }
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
    const QVariant before = value(key);
    const std::optional<QVariant> stored = storedValue(key);
    m_settings->setValue(key, newValue);
    store(key, before, stored);
}

void UserDefaults::remove(const QString& key) {
    if (!m_settings->contains(key))
        return;
    const QVariant before = value(key);
    const std::optional<QVariant> stored = storedValue(key);
    m_settings->remove(key);
    store(key, before, stored);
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
    Q_EMIT writeFailed(localized("The change was not saved: \"%1\" could not be written. Make room on the "
                                 "disk or check that its folder can be written to, then try again.")
                           .arg(m_settings->fileName()));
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
